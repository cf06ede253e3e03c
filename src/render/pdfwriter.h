#pragma once

#include "persist/streams.h"
#include "render/pdffont.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CComponentType;
class CDiagram;
class CPage;

// Writes a whole diagram as one PDF 1.1 file, front to back in one pass: one PDF page per
// diagram page, drawn by RenderPage through a CPdfDrawer; the document's own XML as the
// catalog's metadata stream; the library's images as image objects; one named Type 1 font; all
// colours black in a calibrated RGB space. Objects are numbered as they go, some reserved before
// they can be written, and the byte offset of each lands in the cross-reference table.
class CPdfWriter : public CFileOutputStream {
  public:
    // The largest offset the ten digits of a cross-reference entry can hold.
    static constexpr int64_t maxOffset = 9999999999LL;

    explicit CPdfWriter(int fd) : CFileOutputStream(fd) {}

    // Appends an entry with that offset (-1 for object 0, 0 for objects written later) and
    // returns its number.
    int ReserveObject(int64_t offset);
    // Reserves a number at the current offset and opens the object.
    int NewObject();
    // Opens a reserved object here.
    void BeginObject(int number);

    std::vector<int64_t> objectOffsets; // by object number; its size is the object count
    int metadataObject = 0;
    int infoObject = 0;
    int catalogObject = 0;
    int pagesObject = 0;
    int64_t xrefOffset = 0;
    int colorSpaceObject = 0;
    std::unique_ptr<CPdfFont> font;
    // Receives one page's content at a time: the only part of a page held in memory.
    CMemoryOutputStream pageContent;

    // The metadata stream's length must stand before the document's bytes. Given a guess
    // (metadataLengthGuess, such as the size of the file the document came from), the writer
    // writes that many digits and the document once, straight to the file; the caller then puts
    // the true digits at lengthDigitsOffset. Without a guess it measures the document first.
    size_t metadataLengthGuess = 0;
    size_t metadataLength = 0; // the document's true length, once written
    int64_t lengthDigitsOffset = -1;
    std::string lengthDigits;
};

// The whole file. False, with problem set, when the document cannot be written as metadata or
// the file grows beyond what the cross-reference table can address; write errors show in the
// writer's Failed state. With a guessed metadata length whose digit count proves wrong it also
// returns false, problem empty and metadataLength set: the file must be written again.
// The document's bytes come from writeDocument when given (which then needs the guess), else
// from WriteDocument of the diagram.
using DocumentBytesWriter = std::function<bool(COutputStream& out, std::string* problem)>;
bool WritePdf(CDiagram& diagram, CPdfWriter& writer, std::string* problem = nullptr,
              const DocumentBytesWriter& writeDocument = {});
// One page's objects: the page, its resources and its content stream.
void WritePdfPage(const CPage& page, const CDiagram& diagram, CPdfWriter& writer);
// The two halves of WritePdfPage: drawing the content stream (touches nothing but content, so
// pages can be drawn side by side) and writing the objects with a content drawn before.
void RenderPdfPageContent(const CPage& page, const CDiagram& diagram, const CPdfFont& font,
                          CMemoryOutputStream& content);
void WritePdfPageObjects(const CPage& page, const CDiagram& diagram, CPdfWriter& writer,
                         const CMemoryOutputStream& content);
// The image of a type that has one; sets the type's pdfImageObject and pdfImageName.
void WriteImage(CComponentType& type, CPdfWriter& writer);
void WriteFont(CPdfFont& font, CPdfWriter& writer);
bool WriteXref(CPdfWriter& writer, std::string* problem = nullptr);

// "Export pdf": the file is written beside path and renamed into place only when complete.
// Failures are shown with the path and the reason ("Unable to create the file %s: %s", "Unable to
// write %s: %s", running out of memory included); false then, and path is untouched.
// metadataLengthGuess, when not 0, saves measuring the document first (see CPdfWriter).
bool ExportPdf(CDiagram& diagram, const std::string& path, size_t metadataLengthGuess = 0);

// "Export pdf" of a document not yet read, with the guess of its metadata's length (required;
// see CPdfWriter): the diagram is read from documentPath page-parallel
// while the PDF is written (each page's XML made on the thread that read it), then the pages
// are drawn. Shows nothing: WRITTEN when path holds the PDF, READ when the diagram holds the
// document but the PDF is not written (ExportPdf then writes it and reports any problem),
// NOT_READ when the document cannot be read this way (it is then loaded as usual).
enum class PdfWhileReading { WRITTEN, READ, NOT_READ };
PdfWhileReading ExportPdfWhileReading(CDiagram& diagram, const std::string& documentPath,
                                      const std::string& path, size_t metadataLengthGuess);
