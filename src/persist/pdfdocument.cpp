/*
 * Finds an unfiltered XML document stored as the catalog's MetaData stream inside a PDF file, then
 * reads it into a diagram. FindPdfDocumentStream follows a chain of pointers: the startxref offset
 * in the file's tail, the cross-reference table and trailer, the Root catalog, the MetaData stream
 * object, and finally the stream's length and the first byte of its data. Each step reads a small
 * window through CByteSource and parses it with PdfScanner, which handles just enough PDF syntax
 * to pick integers and references out of dictionaries. ReadDocumentFromPdf hands the stream's byte
 * range to the parallel reader; if that declines, it reads the same bytes in one pass through
 * CBoundedInputStream.
 */
#include "persist/pdfdocument.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
#include "persist/parallelload.h"
#include "persist/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// How much is read at once around each object: Orv's dictionaries are a few lines long.
constexpr size_t kWindow = 4096;
// The trailer's pointer to the cross-reference table stands in the file's last bytes.
constexpr size_t kTail = 1024;
// Cross-reference entries have a fixed width, so entry k of a subsection starts k * 20 bytes after
// the subsection's first entry.
constexpr int64_t kEntrySize = 20;
// Bounds the walk through subsection headers, so a table that never reaches "trailer" still ends
// in false.
constexpr int kMaxSubsections = 1024;
// Subsection headers whose first number or count exceeds this are refused.
constexpr int64_t kMaxObjectNumber = 8388607;

// NUL counts as white space here along with the usual blanks and line ends.
bool IsSpace(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0';
}

// Keyword and Integer use this to end a token, so "objx" is not taken for "obj" and "12a" is not
// taken for 12.
bool IsDelimiter(char c) {
    return IsSpace(c) || std::strchr("()<>[]{}/%", c) != nullptr;
}

// A value of a dictionary, as far as finding the stream needs: an integer, a reference or
// something else.
struct PdfValue {
    enum Kind { OTHER, INTEGER, REFERENCE } kind = OTHER;
    int64_t number = 0;
    // Used only when kind is REFERENCE; number holds the integer for INTEGER.
    int64_t generation = 0;
};

// Reads tokens from a window of the file; every step stays inside the window.
class PdfScanner {
  public:
    // Keeps a reference to window, so that string must outlive the scanner and must not change
    // while it is in use.
    explicit PdfScanner(const std::string& window) : text(window) {}

    size_t Position() const { return position; }

    // A '%' starts a comment that runs to the next CR or LF; it is skipped like white space.
    void SkipSpace() {
        while (position < text.size()) {
            if (IsSpace(text[position])) {
                ++position;
            } else if (text[position] == '%') {
                while (position < text.size() && text[position] != '\r' && text[position] != '\n') {
                    ++position;
                }
            } else {
                return;
            }
        }
    }

    // The keyword, standing alone.
    bool Keyword(const char* word) {
        SkipSpace();
        size_t length = std::strlen(word);
        // The word counts as standing alone when it is followed by a delimiter or ends the text:
        // "obj<<" matches "obj", but "object" does not.
        if (text.compare(position, length, word) != 0 ||
            (position + length < text.size() && !IsDelimiter(text[position + length]))) {
            return false;
        }
        position += length;
        return true;
    }

    // A whole number without sign, at most 15 digits.
    bool Integer(int64_t& value) {
        SkipSpace();
        size_t start = position;
        value = 0;
        // The 15-digit cap keeps value * 10 inside int64_t. A 16th digit stops the loop and then
        // fails the delimiter test below.
        while (position < text.size() && text[position] >= '0' && text[position] <= '9' &&
               position - start < 15) {
            value = value * 10 + (text[position] - '0');
            ++position;
        }
        // "12.5" fails because '.' is not a delimiter, and so does "-3" because no digit starts
        // it. The position is restored so the caller can try another parse.
        if (position == start || (position < text.size() && !IsDelimiter(text[position]))) {
            position = start;
            return false;
        }
        return true;
    }

    // "number generation obj" of the object expected there.
    bool ObjectHeader(int64_t number, int64_t generation) {
        int64_t readNumber = 0;
        int64_t readGeneration = 0;
        // A cross-reference offset that points anywhere except "number generation obj" of the
        // expected object fails here.
        return Integer(readNumber) && Integer(readGeneration) && readNumber == number &&
               readGeneration == generation && Keyword("obj");
    }

    // A dictionary whose values the caller looks up by key (without the slash). Nested
    // dictionaries, arrays and strings are passed over.
    bool Dictionary(std::map<std::string, PdfValue>& entries) {
        // Keyword demands a delimiter after "<<", so the fallback accepts "<<" followed directly
        // by any other byte.
        if (!Keyword("<<")) {
            SkipSpace();
            if (text.compare(position, 2, "<<") != 0) {
                return false;
            }
            position += 2;
        }
        for (;;) {
            SkipSpace();
            if (text.compare(position, 2, ">>") == 0) {
                position += 2;
                return true;
            }
            std::string key;
            if (!Name(key)) {
                return false;
            }
            PdfValue value;
            if (!Value(value)) {
                return false;
            }
            // When a key appears twice, emplace keeps its first value.
            entries.emplace(key, value);
        }
    }

  private:
    bool Name(std::string& name) {
        SkipSpace();
        if (position >= text.size() || text[position] != '/') {
            return false;
        }
        size_t start = ++position;
        while (position < text.size() && !IsDelimiter(text[position])) {
            ++position;
        }
        // The name runs up to the first delimiter and is kept as written: "/Root 1 0 R" gives
        // "Root", and no # escapes are decoded.
        name = text.substr(start, position - start);
        return true;
    }

    bool Value(PdfValue& value) {
        SkipSpace();
        if (position >= text.size()) {
            return false;
        }
        int64_t number = 0;
        if (Integer(number)) {
            size_t afterNumber = position;
            int64_t generation = 0;
            // "7 0 R" becomes a reference to object 7, generation 0. In "5 /Next" the second
            // Integer fails, so the value is the integer 5 and the position goes back to just
            // after it.
            if (Integer(generation) && Keyword("R")) {
                value = {PdfValue::REFERENCE, number, generation};
                return true;
            }
            position = afterNumber;
            value = {PdfValue::INTEGER, number, 0};
            return true;
        }
        // Anything else is passed over and left as OTHER, which StreamLength and ObjectOffset
        // refuse.
        value = {};
        return SkipObject(0);
    }

    // Passes over one object that is not a number; depth bounds the nesting.
    bool SkipObject(int depth) {
        // The cap makes deeply nested arrays or dictionaries end in false instead of recursing
        // without bound.
        if (depth > 32) {
            return false;
        }
        SkipSpace();
        if (position >= text.size()) {
            return false;
        }
        char c = text[position];
        if (c == '/') {
            std::string ignored;
            return Name(ignored);
        }
        if (c == '(') {
            return SkipString();
        }
        // This is tested before the single '<' below, since a hex string also starts with '<'.
        if (text.compare(position, 2, "<<") == 0) {
            position += 2;
            for (;;) {
                SkipSpace();
                if (text.compare(position, 2, ">>") == 0) {
                    position += 2;
                    return true;
                }
                std::string ignored;
                if (!Name(ignored) || !SkipObject(depth + 1)) {
                    return false;
                }
            }
        }
        if (c == '<') {
            // A hex string ends at the first '>' after it.
            size_t end = text.find('>', position);
            if (end == std::string::npos) {
                return false;
            }
            position = end + 1;
            return true;
        }
        if (c == '[') {
            ++position;
            for (;;) {
                SkipSpace();
                if (position < text.size() && text[position] == ']') {
                    ++position;
                    return true;
                }
                if (!SkipObject(depth + 1)) {
                    return false;
                }
            }
        }
        // A closer or brace where an object should start means the text is malformed.
        if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') {
            return false;
        }
        // A number with a sign or point, a reference's parts, true, false, null.
        size_t start = position;
        // This covers real numbers, signed numbers and keywords, for example "-1.5", "true" or
        // "null".
        while (position < text.size() && !IsDelimiter(text[position])) {
            ++position;
        }
        return position > start;
    }

    bool SkipString() {
        // Parentheses nest: "(a(b)c)" takes depth to 1, 2, 1 and then 0, where the string ends.
        int depth = 0;
        while (position < text.size()) {
            char c = text[position++];
            // A backslash passes over the next byte, so "\)" does not close the string.
            if (c == '\\') {
                ++position;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                return position <= text.size();
            }
        }
        return false;
    }

    const std::string& text;
    size_t position = 0;
};

// The bytes at offset, at most count of them, fewer at the end of the file.
bool ReadWindow(CByteSource& source, int64_t offset, size_t count, std::string& window) {
    // Cleared first, so a failed read leaves an empty window.
    window.clear();
    if (offset < 0 || offset >= source.Size()) {
        return false;
    }
    // Clamped to the file's end: with size 5000, offset 4000 and count 4096, 1000 bytes are read.
    count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), source.Size() - offset));
    window.resize(count);
    return source.ReadAt(offset, window.data(), count);
}

struct XrefSubsection {
    int64_t first;
    int64_t count;
    int64_t entries; // offset of the first entry
};

// The cross-reference table's subsections and the trailer dictionary after them.
bool ReadXref(CByteSource& source, int64_t offset, std::vector<XrefSubsection>& subsections,
              std::map<std::string, PdfValue>& trailer) {
    std::string window;
    if (!ReadWindow(source, offset, kWindow, window)) {
        return false;
    }
    PdfScanner scanner(window);
    // The cross-reference offset must land on the "xref" keyword itself.
    if (!scanner.Keyword("xref")) {
        return false;
    }
    int64_t position = offset + static_cast<int64_t>(scanner.Position());
    for (int i = 0; i < kMaxSubsections; ++i) {
        // Each header is read in a fresh window at its own file position, because a subsection's
        // entries can run far beyond one window.
        if (!ReadWindow(source, position, kWindow, window)) {
            return false;
        }
        PdfScanner section(window);
        if (section.Keyword("trailer")) {
            return section.Dictionary(trailer);
        }
        int64_t first = 0;
        int64_t count = 0;
        if (!section.Integer(first) || !section.Integer(count) || first > kMaxObjectNumber ||
            count > kMaxObjectNumber) {
            return false;
        }
        section.SkipSpace();
        int64_t entries = position + static_cast<int64_t>(section.Position());
        // The entries must fit in the rest of the file. This also keeps count * kEntrySize below
        // from overflowing.
        if (count > (source.Size() - entries) / kEntrySize) {
            return false;
        }
        subsections.push_back({first, count, entries});
        // With first 0, count 3 and entries at 100, the next header is read at 160.
        position = entries + count * kEntrySize;
    }
    return false;
}

// The offset of an object in use, from its cross-reference entry.
bool ObjectOffset(CByteSource& source, const std::vector<XrefSubsection>& subsections,
                  const PdfValue& reference, int64_t& offset) {
    if (reference.kind != PdfValue::REFERENCE) {
        return false;
    }
    for (const XrefSubsection& section : subsections) {
        // A subsection with first 10 and count 5 covers objects 10 to 14. Other subsections are
        // passed over.
        if (reference.number < section.first || reference.number - section.first >= section.count) {
            continue;
        }
        char entry[kEntrySize];
        if (!source.ReadAt(section.entries + (reference.number - section.first) * kEntrySize, entry,
                           sizeof entry)) {
            return false;
        }
        std::string text(entry, sizeof entry);
        PdfScanner scanner(text);
        int64_t generation = 0;
        // An entry "0000001234 00000 n" gives offset 1234 at generation 0. Free entries marked
        // "f", a generation that does not match, or an offset past the file all give false.
        return scanner.Integer(offset) && scanner.Integer(generation) &&
               generation == reference.generation && scanner.Keyword("n") && offset < source.Size();
    }
    return false;
}

// The dictionary of an object; window keeps the bytes read and after tells where in it the
// dictionary ends.
bool ReadObjectDictionary(CByteSource& source, const std::vector<XrefSubsection>& subsections,
                          const PdfValue& reference, int64_t& offset, std::string& window,
                          std::map<std::string, PdfValue>& entries, size_t& after) {
    // On success, offset and window describe this object's bytes; FindPdfDocumentStream later
    // looks in that window for the stream keyword.
    if (!ObjectOffset(source, subsections, reference, offset) ||
        !ReadWindow(source, offset, kWindow, window)) {
        return false;
    }
    PdfScanner scanner(window);
    if (!scanner.ObjectHeader(reference.number, reference.generation) ||
        !scanner.Dictionary(entries)) {
        return false;
    }
    // This is a position inside window, not a file offset.
    after = scanner.Position();
    return true;
}

// A stream's length: written in its dictionary, or as an object of its own.
bool StreamLength(CByteSource& source, const std::vector<XrefSubsection>& subsections,
                  const PdfValue& value, int64_t& length) {
    // The length is either a direct integer or a reference such as "5 0 R", which is resolved by
    // reading that object's header and its integer.
    if (value.kind == PdfValue::INTEGER) {
        length = value.number;
        return true;
    }
    int64_t offset = 0;
    std::string window;
    if (!ObjectOffset(source, subsections, value, offset) ||
        !ReadWindow(source, offset, kWindow, window)) {
        return false;
    }
    PdfScanner scanner(window);
    return scanner.ObjectHeader(value.number, value.generation) && scanner.Integer(length);
}

// Keeps the reading of the document to the stream's bytes.
class CBoundedInputStream : public CInputStream {
  public:
    CBoundedInputStream(CInputStream& source, int64_t length) : inner(source), left(length) {}
    int Read(char* buffer, int count) override {
        // left counts the stream bytes not yet handed out. Once it reaches 0 the stream reports
        // its end, even if the file goes on.
        if (left <= 0 || count <= 0) {
            return 0;
        }
        int wanted = static_cast<int>(std::min<int64_t>(count, left));
        int got = inner.Read(buffer, wanted);
        if (got > 0) {
            left -= got;
        } else if (got == 0) {
            return -1; // the file ended inside the stream
        }
        return got;
    }

  private:
    CInputStream& inner;
    int64_t left;
};

} // namespace

bool CMemoryByteSource::ReadAt(int64_t offset, char* buffer, size_t count) {
    // The bounds allow a read that ends exactly at size and keep memcpy inside data.
    if (offset < 0 || static_cast<uint64_t>(offset) > size || count > size - offset) {
        return false;
    }
    std::memcpy(buffer, data + offset, count);
    return true;
}

bool CFileByteSource::ReadAt(int64_t offset, char* buffer, size_t count) {
    // Same bounds as the memory source, checked before any system call.
    if (offset < 0 || offset > size || static_cast<int64_t>(count) > size - offset) {
        return false;
    }
    while (count > 0) {
        // pread leaves the descriptor's position alone. Short reads are continued, EINTR is
        // retried, and an end of file before count is filled gives false.
        ssize_t got = ::pread(handle, buffer, count, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        buffer += got;
        count -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// Only the five-byte header is checked.
bool StartsLikePdf(const char* bytes, size_t count) {
    return count >= 5 && std::memcmp(bytes, "%PDF-", 5) == 0;
}

bool IsPdfFile(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO. The S_ISREG test then
    // refuses anything that is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    char head[5];
    bool pdf = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
               ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
               StartsLikePdf(head, sizeof head);
    ::close(fd);
    return pdf;
}

bool FindPdfDocumentStream(CByteSource& source, PdfDocumentStream& found) {
    int64_t size = source.Size();
    std::string window;
    // A file shorter than kTail is searched from byte 0: a 600-byte file gives tailStart 0.
    int64_t tailStart = std::max<int64_t>(0, size - static_cast<int64_t>(kTail));
    if (!ReadWindow(source, 0, 5, window) || !StartsLikePdf(window.data(), window.size()) ||
        !ReadWindow(source, tailStart, kTail, window)) {
        return false;
    }
    // The last "startxref" in the tail is the one followed.
    size_t pointer = window.rfind("startxref");
    if (pointer == std::string::npos) {
        return false;
    }
    // Skips the nine characters of "startxref".
    std::string afterPointer = window.substr(pointer + 9);
    PdfScanner tail(afterPointer);
    int64_t xref = 0;
    std::vector<XrefSubsection> subsections;
    std::map<std::string, PdfValue> trailer;
    // A file cut short has lost its end-of-file mark.
    if (!tail.Integer(xref) || afterPointer.find("%%EOF", tail.Position()) == std::string::npos ||
        xref >= size || !ReadXref(source, xref, subsections, trailer)) {
        return false;
    }
    // The trailer must refer to the catalog through Root.
    auto root = trailer.find("Root");
    if (root == trailer.end()) {
        return false;
    }
    int64_t offset = 0;
    size_t after = 0;
    std::map<std::string, PdfValue> catalog;
    // The next call overwrites offset and window. From then on both describe the MetaData object,
    // which is what the stream search below relies on.
    if (!ReadObjectDictionary(source, subsections, root->second, offset, window, catalog, after)) {
        return false;
    }
    // Names are compared as written, so only the exact key "MetaData" is found.
    auto metadata = catalog.find("MetaData");
    std::map<std::string, PdfValue> stream;
    if (metadata == catalog.end() || !ReadObjectDictionary(source, subsections, metadata->second,
                                                           offset, window, stream, after)) {
        return false;
    }
    // The XML is kept as it is: a filtered stream is not one Orv wrote.
    auto length = stream.find("Length");
    int64_t streamLength = 0;
    if (length == stream.end() || stream.count("Filter") != 0 ||
        !StreamLength(source, subsections, length->second, streamLength)) {
        return false;
    }
    // The "stream" keyword must lie in the same window that held the stream's dictionary.
    std::string rest = window.substr(after);
    PdfScanner keyword(rest);
    if (!keyword.Keyword("stream")) {
        return false;
    }
    // The data begins after the end of the keyword's line: CR LF or LF.
    size_t start = after + keyword.Position();
    // A lone CR after the keyword is refused.
    if (window.compare(start, 2, "\r\n") == 0) {
        start += 2;
    } else if (window.compare(start, 1, "\n") == 0) {
        start += 1;
    } else {
        return false;
    }
    int64_t dataStart = offset + static_cast<int64_t>(start);
    // The data must fit inside the file.
    if (streamLength < 0 || streamLength > size - dataStart) {
        return false;
    }
    // What follows the data must end the stream; otherwise the length is not the stream's.
    std::string end;
    // A 32-byte window after the data leaves room for white space or a comment before "endstream".
    if (!ReadWindow(source, dataStart + streamLength, 32, end)) {
        return false;
    }
    PdfScanner ending(end);
    if (!ending.Keyword("endstream")) {
        return false;
    }
    // Both values are absolute: the file offset of the first data byte, and the byte count.
    found = {dataStart, streamLength};
    return true;
}

bool ReadDocumentFromPdf(CDiagram& diagram, int fd, int64_t length, const std::string& path,
                         LoadProgress* progress) {
    // The source reads at explicit offsets and is bounded to length bytes.
    CFileByteSource source(fd, length);
    PdfDocumentStream stream;
    // The descriptor is placed at the stream's first byte for the one-pass reading below. Failure
    // to find or reach the stream shows a message and gives false.
    if (!FindPdfDocumentStream(source, stream) || ::lseek(fd, stream.offset, SEEK_SET) < 0) {
        ShowMessage(FormatText(kPdfWithoutDocumentFormat, path.c_str()));
        return false;
    }
    // A large document is read on the workers as from an XML file; anything that reading
    // cannot prove is read again in one pass, which reports it.
    if (progress != nullptr) {
        // Progress is measured against the stream's length, not the PDF's size.
        progress->totalBytes = stream.length;
    }
    // The document is the byte range [stream.offset, stream.offset + stream.length) of the file.
    if (ReadDocumentInParallel(diagram, fd, stream.offset, stream.offset + stream.length,
                               progress)) {
        return true;
    }
    if (progress != nullptr) {
        // Restarts the count so the one-pass reading reports its progress from zero.
        progress->bytesRead = 0;
    }
    CFileInputStream file(fd);
    // Bounding the input stops the reader at the stream's end instead of running on into the PDF
    // bytes after it.
    CBoundedInputStream in(file, stream.length);
    return ReadDocument(diagram, in);
}
