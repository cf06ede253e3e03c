/*
 * Writes a PDF 1.1 file whose first object is a stream holding the document's own bytes, followed
 * by an info object, a colour space, the component images, the font, the catalog, the page tree,
 * the pages and the cross-reference table. Object numbers are indexes into objectOffsets:
 * NewObject writes an object at once, while ReserveObject hands out a number whose offset
 * BeginObject records later, so objects can refer to others written after them. The length of the
 * document stream is written from a guess; when the real length has as many digits, those digits
 * are overwritten in place after flushing, otherwise the whole file is tried once more with the
 * real length. Page contents can be rendered on worker threads while their objects are written in
 * page order.
 */
#include "render/pdfwriter.h"

#include "model/check.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/workerpool.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/documenttextwork.h"
#include "persist/sparememorystreams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/pagerenderer.h"
#include "render/pdfdrawer.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

// Measures what a writer produces without keeping it: the metadata stream's length must be
// written before its bytes, and the document may be far larger than one page.
class CCountingOutputStream : public COutputStream {
  public:
    // Keeps only the count, and reports success for each write.
    int Write(const char*, size_t length) override {
        count += length;
        return 1;
    }
    size_t count = 0;
};

// Always returns false, so callers can return its result directly as their failure.
bool SetProblem(std::string* problem, std::string text) {
    if (problem != nullptr) {
        *problem = std::move(text);
    }
    return false;
}

// Names are limited to letters, digits, underscore, hyphen and dot, none of which needs escaping
// in a PDF name.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// An empty name is refused, since a lone slash would be no name at all.
bool IsUsableName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!IsNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Gives every imaged type a resource name that is a valid PDF name and unique in the file: its
// own name where it can be, else "Im" and its object number.
void NameImages(const CComponentLibrary& library) {
    // Names are given in library order, so a clash is settled in favour of the earlier type. Two
    // types named "R1" with image objects 7 and 9: the first keeps "R1" and the second gets "Im9",
    // or "Im9_" if "Im9" is already taken.
    std::set<std::string> used;
    for (const auto& type : library.types) {
        if (type->pdfImageObject == 0) {
            continue;
        }
        std::string name = type->name;
        if (!IsUsableName(name) || used.count(name) != 0) {
            name = FormatText("Im%d", type->pdfImageObject);
            while (used.count(name) != 0) {
                name += '_';
            }
        }
        used.insert(name);
        type->pdfImageName = name;
    }
}

// The box a size gives: centred on the origin with halves truncated toward zero.
CRect CentredBox(int width, int height) {
    // Width 5 gives left -2 and right 2, since each half is truncated separately.
    return {-width / 2, -height / 2, width / 2, height / 2};
}

} // namespace

// The returned number is the index of the offset just stored. Reserved objects carry offset 0
// until BeginObject sets the real one.
int CPdfWriter::ReserveObject(int64_t offset) {
    objectOffsets.push_back(offset);
    return static_cast<int>(objectOffsets.size() - 1);
}

// The object's header is written at once, at the current byte count.
int CPdfWriter::NewObject() {
    int number = ReserveObject(bytesWritten);
    Printf("%d 0 obj\r\n", number);
    return number;
}

// number must come from an earlier ReserveObject; the offset stored then is replaced by the
// current byte count.
void CPdfWriter::BeginObject(int number) {
    objectOffsets[static_cast<size_t>(number)] = bytesWritten;
    Printf("%d 0 obj\r\n", number);
}

// The check keeps the reads below inside pixels: each row needs 3 * width bytes within stride, and
// height rows of stride bytes must be present. The stream's Length, 3 * width * height, is exactly
// the number of bytes the loop writes.
void WriteImage(CComponentType& type, CPdfWriter& writer) {
    int width = type.imageWidth;
    int height = type.imageHeight;
    ORV_CHECK(width >= 1 && height >= 1 && type.stride >= 3 * width &&
                  type.pixels.size() >= static_cast<size_t>(type.stride) * height,
              "ERR436");
    type.pdfImageObject = writer.NewObject();
    writer.Printf("<<\r\n/Type /XObject\r\n/Subtype /Image\r\n/Width %d\r\n/Height %d\r\n"
                  "/BitsPerComponent 8\r\n/ColorSpace %d 0 R\r\n/Length %lld\r\n>>\r\nstream\r\n",
                  width, height, writer.colorSpaceObject, 3LL * width * height);
    // Stored bottom row first as blue, green, red in padded rows; the PDF wants the top row
    // first as red, green, blue, packed.
    std::string row(static_cast<size_t>(width) * 3, '\0');
    // Running y downward from height - 1 takes the stored top row first. Within each pixel, stored
    // bytes blue, green, red become red, green, blue.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* source = type.pixels.data() + static_cast<size_t>(y) * type.stride;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(source[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(source[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(source[3 * x]);
        }
        writer.Write(row.data(), row.size());
    }
    writer.WriteString("\r\nendstream\r\nendobj\r\n");
}

// The descriptor's number is reserved before the font dictionary so the dictionary can name it,
// and the descriptor is then written right after. The check ties the widths array to FirstChar and
// LastChar.
void WriteFont(CPdfFont& font, CPdfWriter& writer) {
    ORV_CHECK(font.lastChar - font.firstChar + 1 == CPdfFont::charCount, "ERR437");
    int descriptorNumber = writer.ReserveObject(0);
    font.objectNumber = writer.NewObject();
    writer.Printf("<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Name /%s\r\n/FirstChar %d\r\n"
                  "/LastChar %d\r\n/Widths [\r\n",
                  font.resourceName.c_str(), font.firstChar, font.lastChar);
    // The widths are written 20 per line, with a line break after the last.
    for (int i = 0; i < CPdfFont::charCount; ++i) {
        writer.Printf("%d ", font.widths[static_cast<size_t>(i)]);
        if (i % 20 == 19 || i == CPdfFont::charCount - 1) {
            writer.WriteString("\r\n");
        }
    }
    writer.Printf("]\r\n/Encoding /MacRomanEncoding\r\n/BaseFont /%s\r\n/FontDescriptor %d 0 "
                  "R\r\n>>\r\nendobj\r\n",
                  font.baseFont.c_str(), descriptorNumber);
    writer.BeginObject(descriptorNumber);
    writer.WriteString(font.descriptor.c_str());
}

// Resetting lets one stream be reused for each page. The colour space and black stroke colour are
// set before any drawing. The origins are the negated left and top of the page box, so an x on the
// page's left edge maps to 0.
void RenderPdfPageContent(const CPage& page, const CDiagram& diagram, const CPdfFont& font,
                          CMemoryOutputStream& content) {
    CRect box = page.GetPageRect();
    content.Reset();
    content.WriteString("/DeviceRGB CS\r\n0 0 0 SC\r\n");
    CPdfDrawer drawer;
    drawer.font = &font;
    drawer.fontSize = ExportFontSize(diagram.fontsize);
    drawer.originX = -static_cast<long long>(box.left);
    drawer.originY = -static_cast<long long>(box.top);
    drawer.out = &content;
    // Finish passes on the operators still gathered, otherwise the stream would lose its end.
    RenderPage(page, drawer);
    drawer.Finish();
}

// The page's own number comes from the page tree, which reserved it; its contents and resources
// are reserved here and written after it. The content is already complete, so its Length is known
// before the stream is written.
void WritePdfPageObjects(const CPage& page, const CDiagram& diagram, CPdfWriter& writer,
                         const CMemoryOutputStream& content) {
    int contents = writer.ReserveObject(0);
    int resources = writer.ReserveObject(0);
    CRect box = page.GetPageRect();
    writer.BeginObject(page.pdfObject);
    writer.Printf("<<\r\n/Type /Page\r\n/MediaBox [%d %d %d %d]\r\n/Parent %d 0 R\r\n/Contents %d "
                  "0 R\r\n/Resources %d 0 R\r\n>>\r\nendobj\r\n",
                  0, 0, box.Width(), box.Height(), writer.pagesObject, contents, resources);

    writer.BeginObject(resources);
    writer.Printf("<<\r\n/ProcSet [/PDF /Text /ImageC]\r\n/ColorSpace <</DefaultRGB %d 0 R>>\r\n",
                  writer.colorSpaceObject);
    writer.Printf("/Font <</%s %d 0 R>>\r\n", writer.font->resourceName.c_str(),
                  writer.font->objectNumber);
    writer.WriteString("/XObject <<\r\n");
    // Every imaged type in the library is listed, whether or not the page draws it; types whose
    // pdfImageObject is 0 have no image.
    if (diagram.library != nullptr) {
        for (const auto& type : diagram.library->types) {
            if (type->pdfImageObject != 0) {
                writer.Printf("/%s %d 0 R\r\n", type->pdfImageName.c_str(), type->pdfImageObject);
            }
        }
    }
    writer.WriteString(">>\r\n>>\r\nendobj\r\n");

    writer.BeginObject(contents);
    writer.Printf("<<\r\n/Length %zu\r\n>>\r\nstream\r\n", content.GetLength());
    writer.Write(content.GetData(), content.GetLength());
    writer.WriteString("\r\nendstream\r\nendobj\r\n");
}

// The single-threaded path, where each page in turn reuses the writer's one content stream.
void WritePdfPage(const CPage& page, const CDiagram& diagram, CPdfWriter& writer) {
    RenderPdfPageContent(page, diagram, *writer.font, writer.pageContent);
    WritePdfPageObjects(page, diagram, writer, writer.pageContent);
}

namespace {

// Every page in order. With several threads the pages' contents are drawn on the pool, a few
// pages ahead, while their objects are written in page order: the same bytes at the same offsets.
void WritePdfPages(const CDiagram& diagram, CPdfWriter& writer) {
    // The pages are copied into a vector so the two callables can find page i by index.
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    if (WorkerThreadCount() <= 1 || pages.size() <= 1) {
        for (const CPage* page : pages) {
            WritePdfPage(*page, diagram, writer);
        }
        return;
    }
    // Each page's stream is stored in its own slot by the rendering callable and taken out by the
    // writing one. Spare streams are given back after writing, so later pages can reuse them.
    std::vector<std::unique_ptr<CMemoryOutputStream>> contents(pages.size());
    CSpareMemoryStreams spare;
    const CPdfFont& font = *writer.font;
    RunInOrder(
        pages.size(), static_cast<size_t>(WorkerThreadCount()),
        [&](size_t i) {
            std::unique_ptr<CMemoryOutputStream> content = spare.Take();
            RenderPdfPageContent(*pages[i], diagram, font, *content);
            contents[i] = std::move(content);
        },
        [&](size_t i) {
            WritePdfPageObjects(*pages[i], diagram, writer, *contents[i]);
            spare.GiveBack(std::move(contents[i]));
            return true;
        });
}

} // namespace

// The table starts at the current byte count, and a file past maxOffset is refused with a problem
// text. Object 0 is written as the fixed free entry, and each in-use entry is 20 bytes: ten offset
// digits, five generation digits, a letter and CR LF.
bool WriteXref(CPdfWriter& writer, std::string* problem) {
    writer.xrefOffset = writer.bytesWritten;
    if (writer.xrefOffset > CPdfWriter::maxOffset) {
        return SetProblem(problem, "the file is larger than a PDF cross-reference can address");
    }
    int count = static_cast<int>(writer.objectOffsets.size());
    writer.Printf("xref\r\n0 %d\r\n", count);
    writer.WriteString("0000000000 65535 f\r\n");
    for (int i = 1; i < count; ++i) {
        writer.Printf("%010lld %05d %c\r\n",
                      static_cast<long long>(writer.objectOffsets[static_cast<size_t>(i)]), 0, 'n');
    }
    writer.Printf("trailer\r\n<<\r\n/Size %d\r\n/Root %d 0 R\r\n/Info %d 0 R\r\n>>\r\n", count,
                  writer.catalogObject, writer.infoObject);
    // "%%%%" passes through Printf as "%%EOF".
    writer.Printf("startxref\r\n%lld\r\n%%%%EOF\r\n", static_cast<long long>(writer.xrefOffset));
    writer.WriteString("\r\n");
    return true;
}

bool WritePdf(CDiagram& diagram, CPdfWriter& writer, std::string* problem,
              const DocumentBytesWriter& writeDocument) {
    // Object 0 is taken up front so real objects start at 1; its offset is never written, since
    // WriteXref prints a fixed free entry for it.
    writer.ReserveObject(-1);
    writer.WriteString("%PDF-1.1\r\n");
    static const char binaryComment[7] = {'\x25', '\xE2', '\xE3', '\xCF', '\xD3', '\x0D', '\x0A'};
    writer.Write(binaryComment, sizeof binaryComment);

    writer.metadataObject = writer.NewObject();
    // A guess of 0 means the document is written once into a counting stream to measure it. That
    // is impossible when writeDocument reads as it writes, hence the check.
    size_t length = writer.metadataLengthGuess;
    if (length == 0) {
        ORV_CHECK(!writeDocument, "ERR1090");
        CCountingOutputStream measure;
        if (!WriteDocument(diagram, measure, problem)) {
            return false;
        }
        length = measure.count;
    }
    std::string digits = std::to_string(length);
    writer.WriteString("<<\r\n/Length ");
    // The offset of the digits is kept so that TryExportPdf can overwrite them with the real
    // length.
    writer.lengthDigitsOffset = writer.bytesWritten;
    writer.WriteString(digits.c_str());
    writer.WriteString("\r\n>>\r\nstream\r\n");
    int64_t streamStart = writer.bytesWritten;
    bool documentWritten =
        writeDocument ? writeDocument(writer, problem) : WriteDocument(diagram, writer, problem);
    // Only a failure other than a write error returns here, with its problem text. A write error
    // goes on to record the length, then returns below, where the caller reads the error from the
    // writer.
    if (!documentWritten && !writer.Failed()) {
        return false;
    }
    writer.metadataLength = static_cast<size_t>(writer.bytesWritten - streamStart);
    writer.lengthDigits = std::to_string(writer.metadataLength);
    if (writer.Failed()) {
        return false;
    }
    // With a different digit count the offsets after the stream would shift, so the attempt ends
    // with an empty problem, which TryExportPdf takes as a call to retry. Guess 9500 and real
    // length 10240 lead to a retry with 10240; guess 9500 and real length 9876 keep the four
    // digits, which are overwritten later.
    if (writer.lengthDigits.size() != digits.size()) {
        ORV_CHECK(writer.metadataLengthGuess != 0, "ERR119");
        SetProblem(problem, "");
        return false;
    }
    writer.WriteString("\r\nendstream\r\nendobj\r\n");

    writer.infoObject = writer.NewObject();
    writer.WriteString("<<\r\n/Producer (Orv schematic editor)\r\n>>\r\nendobj\r\n");

    writer.colorSpaceObject = writer.NewObject();
    writer.WriteString("[/CalRGB\r\n<<\r\n/WhitePoint [0.9505 1 1.089]\r\n/Gamma [1.8 1.8 1.8]\r\n"
                       "/Matrix [0.4497 0.2446 0.02518 0.3163 0.672 0.1412 0.1845 0.08334 "
                       "0.9227]\r\n>>\r\n]\r\nendobj\r\n");

    // Every type is reset first, so types without an image keep object 0 and are left out of the
    // XObject lists, and names from an earlier export do not carry over.
    if (diagram.library != nullptr) {
        for (const auto& type : diagram.library->types) {
            type->pdfImageObject = 0;
            type->pdfImageName.clear();
            if (type->HasImage()) {
                WriteImage(*type, writer);
            }
        }
        NameImages(*diagram.library);
    }

    // The font dictionary's number is set before any page's resources refer to it.
    writer.font = std::make_unique<CPdfFont>();
    WriteFont(*writer.font, writer);

    // The page tree is reserved before the catalog, which names it. Each page's object is reserved
    // as it is listed among the Kids.
    writer.pagesObject = writer.ReserveObject(0);
    writer.catalogObject = writer.NewObject();
    writer.Printf("<<\r\n/Type /Catalog\r\n/Pages %d 0 R\r\n/MetaData %d 0 R\r\n>>\r\nendobj\r\n",
                  writer.pagesObject, writer.metadataObject);

    writer.BeginObject(writer.pagesObject);
    writer.WriteString("<<\r\n/Type /Pages\r\n/Kids [");
    for (CPage* page : diagram.pages) {
        page->pdfObject = writer.ReserveObject(0);
        writer.Printf("%d 0 R ", page->pdfObject);
    }
    CRect box = CentredBox(diagram.width, diagram.height);
    writer.Printf("]\r\n/Count %zu\r\n/MediaBox [%d %d %d %d]\r\n>>\r\nendobj\r\n",
                  diagram.pages.size(), 0, 0, box.Width(), box.Height());

    // The cross-reference table comes last, since it needs the offsets of every object.
    WritePdfPages(diagram, writer);
    return WriteXref(writer, problem);
}

namespace {

// One attempt at the whole file; false with retry set when the guessed metadata length had the
// wrong number of digits. Failures are shown unless quiet.
bool TryExportPdf(CDiagram& diagram, const std::string& path, size_t& metadataLengthGuess,
                  bool& retry, const DocumentBytesWriter& writeDocument = {}, bool quiet = false) {
    // The attempt writes through CExportFile, whose Commit completes the file after the length
    // digits have been overwritten. The retry flag is raised only when WritePdf returned false
    // with no write error and an empty problem; the real length is then passed back through
    // metadataLengthGuess.
    retry = false;
    CExportFile file(path);
    if (!file.Create()) {
        if (!quiet) {
            ShowMessage(FormatText("Unable to create the file %s: %s", path.c_str(),
                                   file.Reason().c_str()));
        }
        return false;
    }
    CPdfWriter writer(file.Handle());
    writer.WriteBehind();
    writer.metadataLengthGuess = metadataLengthGuess;
    std::string problem;
    bool written = WritePdf(diagram, writer, &problem, writeDocument);
    if (!written && writer.Failed()) {
        problem = std::strerror(writer.LastError());
    } else if (!written && problem.empty()) {
        metadataLengthGuess = writer.metadataLength;
        retry = true;
        return false;
    }
    // The guessed digits had the right count: the true ones take their place.
    if (written &&
        (!writer.Flush() || !file.WriteAt(writer.lengthDigitsOffset, writer.lengthDigits.data(),
                                          writer.lengthDigits.size()))) {
        problem = writer.Failed() ? std::strerror(writer.LastError()) : file.Reason();
        written = false;
    }
    if (written && !file.Commit(writer)) {
        problem = file.Reason();
        written = false;
    }
    if (!written && !quiet) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), problem.c_str()));
    }
    return written;
}

} // namespace

// There are at most two attempts, and the second uses the real length that the first one learned.
bool ExportPdf(CDiagram& diagram, const std::string& path, size_t metadataLengthGuess) {
    try {
        bool retry = false;
        if (TryExportPdf(diagram, path, metadataLengthGuess, retry)) {
            return true;
        }
        return retry && TryExportPdf(diagram, path, metadataLengthGuess, retry);
    } catch (const std::bad_alloc&) {
        // The temporary has gone with the unwinding; the target is as it was.
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), std::strerror(ENOMEM)));
        return false;
    }
}

// The document file is read and its bytes written into the metadata stream in a single pass, so
// the length must be guessed up front. There is no retry here: if the attempt fails, READ tells
// the caller that the diagram has still been read in. Messages are suppressed with quiet.
PdfWhileReading ExportPdfWhileReading(CDiagram& diagram, const std::string& documentPath,
                                      const std::string& path, size_t metadataLengthGuess) {
    if (metadataLengthGuess == 0) {
        return PdfWhileReading::NOT_READ; // the document could not be measured before it is read
    }
    size_t guess = metadataLengthGuess;
    bool read = false;
    // The document's text is produced while it is read, and WriteDocumentClosing then ends it; a
    // failed read ends the stream's writing at once.
    DocumentBytesWriter readAndWrite = [&](COutputStream& out, std::string*) {
        CDocumentTextWork text(out, true);
        read = ReadDocumentFileWithWork(diagram, documentPath, text);
        return read && WriteDocumentClosing(out);
    };
    try {
        bool retry = false;
        if (TryExportPdf(diagram, path, guess, retry, readAndWrite, true)) {
            return PdfWhileReading::WRITTEN;
        }
    } catch (const std::bad_alloc&) {
        // What was read stays, as when the file could not be written.
    }
    return read ? PdfWhileReading::READ : PdfWhileReading::NOT_READ;
}
