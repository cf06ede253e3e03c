#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CDiagram;
struct LoadProgress;

// A PDF that Orv wrote keeps the document's XML as the stream its catalog names /MetaData. Only
// what leads to that stream is parsed: the trailer, the cross-reference entries it needs, the
// catalog and the stream's dictionary, every offset and length checked against the file's size.
// Anything else, a foreign or damaged PDF included, is simply "not a PDF holding a document".

inline constexpr const char* kPdfWithoutDocumentFormat =
    "%s is a PDF without an Orv document inside";

// Random access to the bytes of a file or a memory block.
class CByteSource {
  public:
    virtual int64_t Size() const = 0;
    // Exactly count bytes at offset; false when they cannot all be read.
    virtual bool ReadAt(int64_t offset, char* buffer, size_t count) = 0;

  protected:
    ~CByteSource() = default;
};

class CMemoryByteSource : public CByteSource {
  public:
    CMemoryByteSource(const char* bytes, size_t length) : data(bytes), size(length) {}
    int64_t Size() const override { return static_cast<int64_t>(size); }
    bool ReadAt(int64_t offset, char* buffer, size_t count) override;

  private:
    const char* data;
    size_t size;
};

// Reads an open file descriptor with pread; the caller owns the descriptor.
class CFileByteSource : public CByteSource {
  public:
    CFileByteSource(int fd, int64_t length) : handle(fd), size(length) {}
    int64_t Size() const override { return size; }
    bool ReadAt(int64_t offset, char* buffer, size_t count) override;

  private:
    int handle;
    int64_t size;
};

// Whether the bytes begin as every PDF does.
bool StartsLikePdf(const char* bytes, size_t count);
// Whether the file at path is a regular file that begins as a PDF.
bool IsPdfFile(const std::string& path);

// Where the document's XML lies in the file.
struct PdfDocumentStream {
    int64_t offset = 0;
    int64_t length = 0;
};

// Finds the document stream of a PDF that Orv wrote; false for any other file.
bool FindPdfDocumentStream(CByteSource& source, PdfDocumentStream& found);

// Reads the document kept inside the PDF open on fd (length bytes) into a diagram without pages.
// A PDF without one shows kPdfWithoutDocumentFormat with path; a document that does not read
// shows the reader's message. False then, and the diagram has no pages. progress, when given,
// counts the document's bytes as they are read.
bool ReadDocumentFromPdf(CDiagram& diagram, int fd, int64_t length, const std::string& path,
                         LoadProgress* progress = nullptr);
