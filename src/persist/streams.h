#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Byte streams: every reader and writer of the text formats and exports moves bytes through
// these, so the same code reads a file, a memory block or a pasted text. No text conversion
// is made anywhere.

class CInputStream {
  public:
    // Places up to count bytes into buffer: the number delivered, 0 at the end, -1 on error.
    virtual int Read(char* buffer, int count) = 0;

  protected:
    ~CInputStream() = default;
};

// Reads from an open file descriptor that the caller owns and closes.
class CFileInputStream : public CInputStream {
  public:
    CFileInputStream() = default;
    explicit CFileInputStream(int fd) : handle(fd) {}
    void SetHandle(int fd) { handle = fd; }
    int Read(char* buffer, int count) override;

  private:
    int handle = -1;
};

class CMemoryInputStream : public CInputStream {
  public:
    CMemoryInputStream(const char* bytes, size_t length) : data(bytes), size(length) {}
    int Read(char* buffer, int count) override;

  private:
    const char* data;
    size_t position = 0;
    size_t size;
};

// Keeps its own copy of the text; the terminating NUL is not delivered.
class CStringInputStream : public CInputStream {
  public:
    explicit CStringInputStream(std::string str) : text(std::move(str)), length(text.size()) {}
    int Read(char* buffer, int count) override;

  private:
    std::string text;
    size_t position = 0;
    size_t length;
};

class COutputStream {
  public:
    // Appends length bytes; nonzero on success.
    virtual int Write(const char* bytes, size_t length) = 0;

    int WriteString(const char* text);
    // The text followed by CR LF; the result is that of the CR LF write.
    int WriteLine(const char* text);
    // Formats like printf into a buffer that grows as needed, then writes the text.
    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  protected:
    ~COutputStream() = default;
};

// Collects bytes in a buffer that doubles from 1,024 bytes and never shrinks.
class CMemoryOutputStream final : public COutputStream {
  public:
    CMemoryOutputStream() = default;
    ~CMemoryOutputStream();
    CMemoryOutputStream(const CMemoryOutputStream&) = delete;
    CMemoryOutputStream& operator=(const CMemoryOutputStream&) = delete;

    int Write(const char* bytes, size_t length) override;
    void Reset() { length_ = 0; }
    const char* GetData() const { return data; }
    size_t GetLength() const { return length_; }
    size_t GetCapacity() const { return capacity; }

  private:
    char* data = nullptr;
    size_t length_ = 0;
    size_t capacity = 0;
};

// Writes to an open file descriptor that the caller owns and closes. Bytes are gathered in a
// buffer and handed to the system in large pieces; Flush must be called (and its result looked
// at) before the descriptor is closed. Once a write has failed every later Write and Flush
// fails too, and LastError keeps the system's reason.
class CDirectWriteQueue;

class CFileOutputStream : public COutputStream {
  public:
    CFileOutputStream();
    explicit CFileOutputStream(int fd);
    ~CFileOutputStream();
    CFileOutputStream(const CFileOutputStream&) = delete;
    CFileOutputStream& operator=(const CFileOutputStream&) = delete;

    void SetHandle(int fd) { handle = fd; }
    int Write(const char* bytes, size_t length) override;
    // Hands every gathered byte to the system; nonzero when all of them were written.
    int Flush();
    bool Failed() const { return failed; }
    int LastError() const { return lastError; }

    // Bytes accepted so far: the offset in the file of the next byte written.
    int64_t bytesWritten = 0;

    // For a large file that is synced when complete: the written bytes are sent to the disk as
    // they come, and the system's copies of those already on the disk are dropped. The file's
    // memory footprint stays at a few windows instead of its size, and the final sync finds
    // little left to do. Errors of the early writing show up in that sync.
    // Where the file's system allows it, the bytes skip the system's cache and go straight to
    // the disk from a thread of their own (CDirectWriteQueue) while the writer goes on; the last
    // bytes that do not fill an aligned block go through the cache when flushed.
    void WriteBehind();

  private:
    bool WriteAll(const char* bytes, size_t length);
    int WriteDirect(const char* bytes, size_t length);
    bool FlushDirect();
    bool Fail(int reason);

    std::unique_ptr<CDirectWriteQueue> direct; // while writing straight to the disk
    char* block = nullptr;                     // the direct block being filled
    size_t blockFilled = 0;
    void PushBehind();

    static constexpr int64_t behindWindow = int64_t{16} << 20;
    bool writeBehind = false;
    int64_t handedOver = 0;  // bytes given to the system
    int64_t sentUpTo = 0;    // writing to the disk started for the bytes before this offset
    int64_t droppedUpTo = 0; // the system's copies before this offset are gone

    static constexpr size_t bufferSize = 1 << 16;
    int handle = -1;
    char* buffer = nullptr;
    size_t buffered = 0;
    bool failed = false;
    int lastError = 0;
};
