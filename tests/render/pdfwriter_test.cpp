/*
 * Exports diagrams with ExportPdf and inspects the bytes: object order, cross-reference offsets,
 * trailer, page sizes, resources, font widths, embedded metadata, image samples and text escapes.
 * It also checks the output with qpdf, pdftotext and pdftoppm. Helpers build a component library
 * by hand, list each object header with its offset and parse the cross-reference table, so the two
 * can be compared. The fixture loads a document from XML text into a diagram bound to its library
 * and records messages, so failure reports can be checked. Further tests cover a guessed metadata
 * length, ten-digit offsets, and failed or replacing exports.
 */
#include "exporttesthelpers.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/streams.h"
#include "render/exportfile.h"
#include "render/pdfwriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>

namespace {

CComponentType* AddType(CComponentLibrary& library, const std::string& name, int width, int height,
                        const std::string& drawing = "") {
    // Registers the type in both the owning list and the name index. A second type of the same
    // name replaces the index entry, so the later one is found.
    auto type = std::make_unique<CComponentType>();
    type->name = name;
    type->width = width;
    type->height = height;
    type->drawing = drawing;
    CComponentType* added = type.get();
    library.typeIndex[name] = added;
    library.types.push_back(std::move(type));
    return added;
}

// A 2 x 2 image: red and green on top, blue and white below, stored bottom row first as blue,
// green, red in rows of 8 bytes.
void GiveImage(CComponentType& type) {
    type.imageWidth = 2;
    type.imageHeight = 2;
    // Each row is 2 pixels of 3 bytes, and its 6 bytes are padded to 8, as bitmap rows are padded
    // to a multiple of four bytes.
    type.stride = 8;
    type.pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    type.dibHeader = DibHeader::ForImage(2, 2);
}

// Every "N 0 obj" that begins a line, in file order, with its offset.
std::vector<std::pair<int, size_t>> Objects(const std::string& pdf) {
    std::vector<std::pair<int, size_t>> objects;
    // Walks back over the digits before each " 0 obj\r\n". A match is kept only if at least one
    // digit was found and it starts the file or a line, so numbers inside other text do not count.
    for (size_t at = pdf.find(" 0 obj\r\n"); at != std::string::npos;
         at = pdf.find(" 0 obj\r\n", at + 1)) {
        size_t start = at;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(pdf[start - 1]))) {
            --start;
        }
        if (start < at && (start == 0 || pdf[start - 1] == '\n')) {
            objects.emplace_back(std::stoi(pdf.substr(start, at - start)), start);
        }
    }
    return objects;
}

// The offsets the cross-reference table gives, by object number.
std::map<int, size_t> XrefOffsets(const std::string& pdf) {
    std::map<int, size_t> offsets;
    size_t xref = pdf.rfind("xref\r\n0 ");
    // Skips the "0 N" subsection line, then the 20-byte free entry for object 0; the entries
    // follow at 20-byte steps.
    size_t at = pdf.find("\r\n", xref + 6) + 2 + 20; // past the free entry
    // Stops at the first line that is not an in-use entry, the trailer keyword. Object numbers
    // start at 1.
    for (int number = 1; pdf.compare(at + 10, 10, " 00000 n\r\n") == 0; ++number, at += 20) {
        offsets[number] = std::stoull(pdf.substr(at, 10));
    }
    return offsets;
}

class PdfWriterTest : public testing::Test {
  protected:
    // Loads a document from its text with the test library.
    void Load(const std::vector<std::string>& lines) {
        // DocumentText turns the lines into a file's text, and the assertion ends the test at once
        // if the XML does not load.
        WriteWholeFile(folder / "in.xml", DocumentText(lines));
        ASSERT_TRUE(LoadDocumentFile(diagram, folder / "in.xml"));
    }

    std::string Export() {
        EXPECT_TRUE(ExportPdf(diagram, folder / "out.pdf"));
        return ReadWholeFile(folder / "out.pdf");
    }

    TempFolder folder;
    CComponentLibrary library;
    // The diagram resolves component types through this library, so the types added by AddType
    // before Load are the ones the document finds.
    CDiagram diagram{&library};
    MessageRecorder messages;
};

TEST_F(PdfWriterTest, EmptyPageFileHasItsObjectsInOrder) {
    AddType(library, "Box", 100, 60);
    Load({R"d(<Document width=2101 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
          R"d(<Page width=0 height=0 name="Page 1">)d", "</Page>", "</Document>"});
    std::string pdf = Export();
    // 17 bytes: the 10-byte version line, then a comment of four high bytes and its line end.
    ASSERT_EQ(pdf.substr(0, 17), "%PDF-1.1\r\n%\xE2\xE3\xCF\xD3\r\n");

    std::vector<int> order;
    for (auto [number, offset] : Objects(pdf)) {
        order.push_back(number);
    }
    // Objects are written out of numeric order, so the table is checked against where each header
    // really is.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 4, 7, 6, 8, 10, 9}));
    std::map<int, size_t> xref = XrefOffsets(pdf);
    ASSERT_EQ(xref.size(), 10u);
    for (auto [number, offset] : Objects(pdf)) {
        EXPECT_EQ(xref[number], offset) << number;
    }
    // /Size 11 counts the ten objects plus the free entry 0, and startxref must be the byte
    // position of the xref keyword itself.
    EXPECT_NE(pdf.find("trailer\r\n<<\r\n/Size 11\r\n/Root 7 0 R\r\n/Info 2 0 R\r\n>>\r\n"
                       "startxref\r\n" +
                       std::to_string(pdf.rfind("\r\nxref\r\n") + 2) + "\r\n%%EOF\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.size() - 9), "%%EOF\r\n\r\n");

    // The page tree takes the diagram's size, truncated to even halves; the page its own.
    EXPECT_NE(pdf.find("/Kids [8 0 R ]\r\n/Count 1\r\n/MediaBox [0 0 2100 2970]"),
              std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [0 0 2100 2970]\r\n/Parent 6 0 R\r\n/Contents 9 0 R\r\n"
                       "/Resources 10 0 R"),
              std::string::npos);
    // 25 is "/DeviceRGB CS\r\n" (15) plus "0 0 0 SC\r\n" (10); the line end before endstream is
    // not counted.
    EXPECT_NE(pdf.find("9 0 obj\r\n<<\r\n/Length 25\r\n>>\r\nstream\r\n/DeviceRGB CS\r\n0 0 0 "
                       "SC\r\n\r\nendstream\r\nendobj\r\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("10 0 obj\r\n<<\r\n/ProcSet [/PDF /Text /ImageC]\r\n/ColorSpace "
                       "<</DefaultRGB 3 0 R>>\r\n/Font <</F1 5 0 R>>\r\n/XObject <<\r\n>>\r\n>>"),
              std::string::npos);
    // Widths twenty to a line, the last line of four.
    EXPECT_NE(pdf.find("/Widths [\r\n278 278 463 556 556 1000 685 278 296 296 407 600 278 407 "
                       "278 371 556 556 556 556 \r\n"),
              std::string::npos);
    // 224 widths at twenty per line make eleven full lines and a last line of four.
    EXPECT_NE(pdf.find("259 259 259 259 \r\n]\r\n/Encoding /MacRomanEncoding\r\n/BaseFont "
                       "/Futura-Heavy\r\n/FontDescriptor 4 0 R\r\n"),
              std::string::npos);

    // The metadata stream holds exactly what a save writes.
    CMemoryOutputStream saved;
    ASSERT_TRUE(WriteDocument(diagram, saved));
    std::string xml(saved.GetData(), saved.GetLength());
    std::string metadata = "1 0 obj\r\n<<\r\n/Length " + std::to_string(xml.size()) +
                           "\r\n>>\r\nstream\r\n" + xml + "\r\nendstream\r\nendobj\r\n";
    // The metadata stream is object 1, placed right after the 17-byte header, with its length
    // taken from the saved XML.
    EXPECT_EQ(pdf.substr(17, metadata.size()), metadata);

    // qpdf --check must accept the structure of the whole file.
    CommandResult check = RunCommand("qpdf --check " + (folder / "out.pdf"));
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(PdfWriterTest, ImagesAndTextsReadBackInRealReaders) {
    // Four image types are given: Resistor, "my logo", a second Resistor and an unnamed type. Box
    // and Drawn have no image and get no image object.
    GiveImage(*AddType(library, "Resistor", 0, 0));
    AddType(library, "Box", 100, 60);
    GiveImage(*AddType(library, "my logo", 0, 0));  // a space cannot stand in a name
    GiveImage(*AddType(library, "Resistor", 0, 0)); // a repeat
    CComponentType* unnamed = AddType(library, "", 0, 0);
    GiveImage(*unnamed);
    AddType(library, "Drawn", 40, 20, "0 0.5 m 1 0.5 l s 0.5 0.5 1 0.5 r f");
    // Windows-1252 texts: the degree and micro signs, characters PDF strings treat specially,
    // a tab; a font size of 0 is drawn as 12.
    Load({R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=0 version="1.0">)d",
          R"d(<Page width=600 height=400 name="First">)d",
          "<Components>",
          R"d(<Component type="Box" pos="(-200,-100,-100,-40)" orientation=0 innerText="a(b)\c" )d"
          R"d(outerText="90)d"
          "\xB0"
          R"d( 4.7)d"
          "\xB5"
          R"d(F" title_align=center title_side=top revertTitle=false revertInner=false )d"
          R"d(NoTitle=false in_h_align=center in_v_align=center>)d",
          "<ConnectionPoints>",
          R"d(<ConnectionPoint pos="(0,30)" id=65537 innerText="in)d"
          "\t"
          R"d(1" outerText="unbalanced)"/>)d",
          "</ConnectionPoints>",
          "</Component>",
          R"d(<Component type="Resistor" pos="(0,0,20,40)" orientation=1 innerText="" )d"
          R"d(outerText="turned" title_align=left title_side=left revertTitle=false )d"
          R"d(revertInner=false NoTitle=false in_h_align=center in_v_align=center>)d",
          "<ConnectionPoints>",
          "</ConnectionPoints>",
          "</Component>",
          R"d(<Component type="Drawn" pos="(50,50,90,70)" orientation=2 innerText="" )d"
          R"d(outerText="" title_align=left title_side=left revertTitle=false )d"
          R"d(revertInner=false NoTitle=false in_h_align=center in_v_align=center>)d",
          "<ConnectionPoints>",
          "</ConnectionPoints>",
          "</Component>",
          "</Components>",
          "<Vertices>",
          R"d(<Vertice pos="(-300,-70)" id=1/>)d",
          "</Vertices>",
          "<Connections>",
          R"d(<Connection id1=65537 id2=1/>)d",
          "</Connections>",
          "</Page>",
          R"d(<Page width=0 height=0 name="Second">)d",
          "</Page>",
          "</Document>"});
    std::string pdf = Export();

    // Four images, objects 4 to 7, each named validly and once; every page lists all of them.
    std::string resources = "/XObject <<\r\n/Resistor 4 0 R\r\n/Im5 5 0 R\r\n/Im6 6 0 R\r\n"
                            "/Im7 7 0 R\r\n>>";
    // Only the first Resistor keeps its own name. The name with a space, the repeat and the empty
    // name become Im plus their object number.
    size_t first = pdf.find(resources);
    ASSERT_NE(first, std::string::npos);
    // Searching again past the first hit finds the same list on the second page.
    EXPECT_NE(pdf.find(resources, first + 1), std::string::npos);
    EXPECT_EQ(unnamed->pdfImageName, "Im7");
    // The samples run top row first as red, green, blue.
    EXPECT_NE(pdf.find("/Width 2\r\n/Height 2\r\n/BitsPerComponent 8\r\n/ColorSpace 3 0 R\r\n"
                       "/Length 12\r\n>>\r\nstream\r\n" +
                       std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12) + "\r\nendstream"),
              std::string::npos);
    // The second page has the diagram's size, the first its own.
    EXPECT_NE(pdf.find("/MediaBox [0 0 600 400]"), std::string::npos);
    // The second page, given 0 by 0, falls back to the diagram's 2100 by 2970, which the page tree
    // carries after /Count 2.
    EXPECT_NE(pdf.find("/Count 2\r\n/MediaBox [0 0 2100 2970]"), std::string::npos);
    // Components find the later of two types named alike.
    EXPECT_NE(pdf.find("cm /Im6 Do Q"), std::string::npos);
    EXPECT_NE(pdf.find("BT /F1 12 Tf"), std::string::npos);
    EXPECT_NE(pdf.find("(a\\(b\\)\\\\c)"), std::string::npos);
    EXPECT_NE(pdf.find("(90\xA1 4.7\xB5"
                       "F)"),
              std::string::npos);
    EXPECT_NE(pdf.find("( in 1)"), std::string::npos);
    EXPECT_NE(pdf.find("(unbalanced\\) )"), std::string::npos);

    std::string path = folder / "out.pdf";
    CommandResult check = RunCommand("qpdf --check " + path);
    EXPECT_EQ(check.status, 0) << check.output;
    // pdftotext prints UTF-8, so the degree and micro signs appear in their two-byte UTF-8 forms,
    // and escaped characters must read back unescaped.
    CommandResult text = RunCommand("pdftotext -enc UTF-8 " + path + " -");
    EXPECT_EQ(text.status, 0) << text.output;
    for (const char* expected : {"90\xC2\xB0 4.7\xC2\xB5"
                                 "F",
                                 "a(b)\\c", "unbalanced)", "turned"}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;
    }
    // Rendering at 10 dpi must succeed and leave exactly one PNG per page, with no other new files
    // in the folder.
    CommandResult render = RunCommand("pdftoppm -r 10 -png " + path + " " + (folder / "page"));
    EXPECT_EQ(render.status, 0) << render.output;
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"in.xml", "out.pdf", "page-1.png", "page-2.png"}));
}

TEST_F(PdfWriterTest, GuessedMetadataLengthGivesTheSameFile) {
    Load({R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
          R"d(<Page width=0 height=0 name="Page 1">)d", "</Page>", "</Document>"});
    // A plain export gives the file that every guessed export must match.
    std::string measured = Export();
    size_t length = ReadWholeFile(folder / "in.xml").size();
    // The XML size must have three digits for the guesses below to be, in turn, right, wrong in
    // value only, one digit short and one digit long.
    ASSERT_GE(length, 100u);
    ASSERT_LT(length, 1000u);
    // Right, right in digit count only, one digit short, one digit long.
    for (size_t guess : {length, size_t{999}, size_t{99}, size_t{1000}}) {
        ASSERT_TRUE(ExportPdf(diagram, folder / "guessed.pdf", guess)) << guess;
        EXPECT_EQ(ReadWholeFile(folder / "guessed.pdf"), measured) << guess;
    }
    // No messages appear, and no temporary files are left beside the two exports and the input.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"guessed.pdf", "in.xml", "out.pdf"}));
}

TEST_F(PdfWriterTest, CrossReferenceHoldsTenDigitOffsets) {
    // CExportFile writes to a temporary file in the folder until it is committed, and here it
    // never is.
    CExportFile file(folder / "xref.pdf");
    ASSERT_TRUE(file.Create());
    {
        CPdfWriter writer(file.Handle());
        // The four reserved values become entries 0 to 3: -1 comes out as the free entry, and the
        // others as in-use offsets.
        writer.ReserveObject(-1);
        writer.ReserveObject(17);
        writer.ReserveObject(1234567890);
        writer.ReserveObject(9999999999);
        writer.catalogObject = 1;
        writer.infoObject = 2;
        // Offsets are the writer's count of bytes: a file this long is pretended, not written.
        writer.bytesWritten = 9999999999;
        ASSERT_TRUE(WriteXref(writer));
        // Flushing pushes the buffered table into the file so that it can be read once the block
        // ends.
        ASSERT_TRUE(writer.Flush());
        // One past maxOffset cannot fit in ten digits, so WriteXref must refuse it and give a
        // reason.
        writer.bytesWritten = CPdfWriter::maxOffset + 1;
        std::string problem;
        EXPECT_FALSE(WriteXref(writer, &problem));
        EXPECT_FALSE(problem.empty());
    }
    // The temporary file, not yet committed, is the folder's only file.
    std::string table = ReadWholeFile(folder.path + "/" + folder.Files().front());
    EXPECT_EQ(table, "xref\r\n0 4\r\n0000000000 65535 f\r\n0000000017 00000 n\r\n"
                     "1234567890 00000 n\r\n9999999999 00000 n\r\ntrailer\r\n<<\r\n/Size 4\r\n"
                     "/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n9999999999\r\n%%EOF\r\n"
                     "\r\n");
}

TEST_F(PdfWriterTest, FailedExportLeavesNothingBehind) {
    Load({R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
          R"d(<Page width=0 height=0 name="Page 1">)d", "</Page>", "</Document>"});
    // The parent folder does not exist, so the export fails with one message naming both the file
    // and the folder.
    EXPECT_FALSE(ExportPdf(diagram, folder / "missing/out.pdf"));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0], "Unable to create the file " + (folder / "missing/out.pdf") +
                                          ": no file can be created in the folder " +
                                          (folder / "missing") + ": No such file or directory");

    // A folder in the way is refused before anything is written.
    std::filesystem::create_directory(folder / "taken.pdf");
    messages.Clear();
    EXPECT_FALSE(ExportPdf(diagram, folder / "taken.pdf"));
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Unable to create the file " + (folder / "taken.pdf") +
                                       ": it is a folder, not a regular file"});
    // Only the input and the blocking folder remain, so no temporary file is left behind.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"in.xml", "taken.pdf"}));

    // An existing file is replaced whole.
    WriteWholeFile(folder / "old.pdf", "old");
    // Writing over old.pdf replaces its three bytes with a full PDF.
    EXPECT_TRUE(ExportPdf(diagram, folder / "old.pdf"));
    EXPECT_EQ(ReadWholeFile(folder / "old.pdf").substr(0, 8), "%PDF-1.1");
}

} // namespace
