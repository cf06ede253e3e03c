/*
 * Implements the byte streams: readers that copy from a descriptor, a memory block or a string,
 * text helpers built on Write, and the two output sinks. CFileOutputStream gathers bytes in a 64
 * KiB buffer and hands them to the descriptor through WriteAll. After WriteBehind it either sends
 * each full window to the disk and drops the cached pages, or, where O_DIRECT can be set, fills
 * blocks for a CDirectWriteQueue instead. Flush ends direct writing first, so the cache path picks
 * up at the right offset; after any failure Write and Flush return 0.
 */
#include "persist/streams.h"

#include "persist/directwritequeue.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>
#include <vector>

int CFileInputStream::Read(char* buffer, int count) {
    if (count <= 0) {
        return 0;
    }
    for (;;) {
        // Retried only when a signal interrupts it; a short read is returned as it is.
        ssize_t got = ::read(handle, buffer, static_cast<size_t>(count));
        if (got >= 0) {
            return static_cast<int>(got);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

int CMemoryInputStream::Read(char* buffer, int count) {
    if (count <= 0) {
        return 0;
    }
    // Clamped to what is left: with size 10, position 8 and count 5, n is 2; at the end it is 0,
    // the end-of-stream result.
    size_t n = std::min(static_cast<size_t>(count), size - position);
    if (n > 0) {
        std::memcpy(buffer, data + position, n);
        position += n;
    }
    return static_cast<int>(n);
}

int CStringInputStream::Read(char* buffer, int count) {
    if (count <= 0) {
        return 0;
    }
    size_t n = std::min(static_cast<size_t>(count), length - position);
    if (n > 0) {
        std::memcpy(buffer, text.data() + position, n);
        position += n;
    }
    return static_cast<int>(n);
}

int COutputStream::WriteString(const char* text) {
    return Write(text, std::strlen(text));
}

int COutputStream::WriteLine(const char* text) {
    Write(text, std::strlen(text));
    return Write("\r\n", 2);
}

int COutputStream::Printf(const char* format, ...) {
    char small[2048];
    va_list args;
    va_start(args, format);
    // A copy is taken before the first vsnprintf consumes args, so the text can be formatted a
    // second time at its full length.
    va_list again;
    va_copy(again, args);
    // vsnprintf returns the full length even when it truncates: a 3,000-byte text gives 3000 and
    // takes the large branch.
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    int result = 0;
    if (length < 0) {
        result = 0;
    } else if (static_cast<size_t>(length) < sizeof small) {
        result = Write(small, static_cast<size_t>(length));
    } else {
        std::string large(static_cast<size_t>(length), '\0');
        // size()+1 lets vsnprintf put its NUL in the byte std::string keeps past its size.
        std::vsnprintf(large.data(), large.size() + 1, format, again);
        result = Write(large.data(), large.size());
    }
    va_end(again);
    return result;
}

CMemoryOutputStream::~CMemoryOutputStream() {
    std::free(data);
}

int CMemoryOutputStream::Write(const char* bytes, size_t length) {
    if (capacity < length_ + length) {
        size_t grown = capacity;
        // From capacity 0 with 3,000 bytes to add, grown goes 1024, 2048, 4096.
        while (grown < length_ + length) {
            grown = grown == 0 ? 1024 : grown * 2;
        }
        // On failure the old block stays in data, so the stream keeps what it had before bad_alloc
        // is thrown.
        char* larger = static_cast<char*>(std::realloc(data, grown));
        if (larger == nullptr) {
            throw std::bad_alloc();
        }
        data = larger;
        capacity = grown;
    }
    if (length > 0) {
        std::memcpy(data + length_, bytes, length);
        length_ += length;
    }
    return 1;
}

CFileOutputStream::CFileOutputStream() = default;

CFileOutputStream::CFileOutputStream(int fd) : handle(fd) {}

CFileOutputStream::~CFileOutputStream() {
    delete[] buffer;
}

void CFileOutputStream::WriteBehind() {
    writeBehind = true;
    // Direct writing starts only when nothing has been gathered or handed over yet, so its blocks
    // begin at offset 0; later calls only turn write-behind on.
    if (buffered != 0 || handedOver != 0 || direct != nullptr) {
        return;
    }
    int flags = ::fcntl(handle, F_GETFL);
    // Where the file system refuses O_DIRECT, the stream stays on the cache path with
    // write-behind.
    if (flags >= 0 && ::fcntl(handle, F_SETFL, flags | O_DIRECT) == 0) {
        direct = std::make_unique<CDirectWriteQueue>(handle);
    }
}

bool CFileOutputStream::Fail(int reason) {
    failed = true;
    // A zero reason becomes EIO, so LastError is never 0 after a failure; false reads as 0 to
    // Write's callers.
    lastError = reason != 0 ? reason : EIO;
    return false;
}

int CFileOutputStream::WriteDirect(const char* bytes, size_t length) {
    bytesWritten += static_cast<int64_t>(length);
    while (length > 0) {
        if (block == nullptr) {
            block = direct->Take();
            blockFilled = 0;
            if (block == nullptr) {
                return Fail(direct->Error());
            }
        }
        // With room for 100 more bytes in the block and 300 coming, 100 fill and submit it and 200
        // start the next block.
        size_t piece = std::min(length, CDirectWriteQueue::kBlockSize - blockFilled);
        std::memcpy(block + blockFilled, bytes, piece);
        blockFilled += piece;
        bytes += piece;
        length -= piece;
        if (blockFilled == CDirectWriteQueue::kBlockSize) {
            direct->Submit(blockFilled);
            block = nullptr;
        }
    }
    return 1;
}

// The aligned part of the block being filled goes the direct way, the rest through the cache
// once every block before it is on the disk; later bytes go through the cache too.
bool CFileOutputStream::FlushDirect() {
    // Moved out first, so from here on Write and Flush take the cache path even when this fails.
    std::unique_ptr<CDirectWriteQueue> queue = std::move(direct);
    std::vector<char> tail;
    if (block != nullptr) {
        // Rounded down to the alignment: with an alignment of 512 and 1,300 filled, 1,024 are
        // submitted and 276 kept as tail.
        size_t whole = blockFilled / CDirectWriteQueue::kAlignment * CDirectWriteQueue::kAlignment;
        tail.assign(block + whole, block + blockFilled);
        if (whole > 0) {
            queue->Submit(whole);
        }
        block = nullptr;
        blockFilled = 0;
    }
    // Waits for every submitted block before any cache write, so the tail lands after them.
    if (!queue->Drain()) {
        return Fail(queue->Error());
    }
    int flags = ::fcntl(handle, F_GETFL);
    // Cleared before the tail, which is not aligned, is written.
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_DIRECT) != 0) {
        return Fail(errno);
    }
    // The cache's share of the file starts here, for a write behind that follows.
    handedOver = sentUpTo = droppedUpTo = bytesWritten - static_cast<int64_t>(tail.size());
    if (!tail.empty() && !WriteAll(tail.data(), tail.size())) {
        failed = true;
        return false;
    }
    return true;
}

bool CFileOutputStream::WriteAll(const char* bytes, size_t length) {
    while (length > 0) {
        // A short write leaves the rest for the next turn; handedOver counts only what the system
        // took.
        ssize_t done = ::write(handle, bytes, length);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            lastError = errno;
            return false;
        }
        // A write that takes nothing would loop forever, so it fails as EIO.
        if (done == 0) {
            lastError = EIO;
            return false;
        }
        bytes += done;
        length -= static_cast<size_t>(done);
        handedOver += done;
    }
    if (writeBehind) {
        PushBehind();
    }
    return true;
}

void CFileOutputStream::PushBehind() {
    // Nothing happens until a full 16 MiB window has been handed over since the last send.
    if (handedOver - sentUpTo < behindWindow) {
        return;
    }
    // The window sent last time is waited for and dropped; this one is sent.
    if (sentUpTo > droppedUpTo) {
        // With droppedUpTo 0, sentUpTo 16 MiB and handedOver 33 MiB, the first 16 MiB are waited
        // for and dropped, then 16 to 33 MiB are sent.
        sync_file_range(handle, droppedUpTo, sentUpTo - droppedUpTo,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                            SYNC_FILE_RANGE_WAIT_AFTER);
        posix_fadvise(handle, droppedUpTo, sentUpTo - droppedUpTo, POSIX_FADV_DONTNEED);
        droppedUpTo = sentUpTo;
    }
    // Only starts this window's writing; the next call waits for it.
    sync_file_range(handle, sentUpTo, handedOver - sentUpTo, SYNC_FILE_RANGE_WRITE);
    sentUpTo = handedOver;
}

int CFileOutputStream::Write(const char* bytes, size_t length) {
    if (failed) {
        return 0;
    }
    if (direct != nullptr) {
        return WriteDirect(bytes, length);
    }
    if (buffer == nullptr) {
        buffer = new char[bufferSize];
    }
    // With 60,000 of 65,536 bytes buffered and 10,000 coming, the buffer is written first and the
    // 10,000 copied; 65,536 or more go straight to WriteAll.
    if (buffered + length > bufferSize) {
        if (!Flush()) {
            return 0;
        }
        if (length >= bufferSize) {
            if (!WriteAll(bytes, length)) {
                failed = true;
                return 0;
            }
            bytesWritten += static_cast<int64_t>(length);
            return 1;
        }
    }
    std::memcpy(buffer + buffered, bytes, length);
    buffered += length;
    bytesWritten += static_cast<int64_t>(length);
    return 1;
}

int CFileOutputStream::Flush() {
    if (failed) {
        return 0;
    }
    if (direct != nullptr && !FlushDirect()) {
        return 0;
    }
    if (buffered > 0) {
        size_t pending = buffered;
        buffered = 0;
        if (!WriteAll(buffer, pending)) {
            failed = true;
            return 0;
        }
    }
    return 1;
}
