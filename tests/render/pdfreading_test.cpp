/*
 * Checks that a PDF export carries the Orv document so that it can be read back. A round trip
 * through orv-cli must give the same XML, and the same info, check and SVG output.
 * FindPdfDocumentStream must locate the stream only in a whole, consistent file. PDFs written by
 * hand with a correct cross-reference table let single details be varied, and each variation is
 * expected to be refused.
 */
#include "exporttesthelpers.h"

#include "persist/pdfdocument.h"

#include <gtest/gtest.h>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// Runs the finder over an in-memory copy of the bytes; on success, stream holds the found offset
// and length.
bool Find(const std::string& bytes, PdfDocumentStream& stream) {
    CMemoryByteSource source(bytes.data(), bytes.size());
    return FindPdfDocumentStream(source, stream);
}

// A small PDF written by hand: a catalog naming a stream, and a correct cross-reference table.
std::string HandWrittenPdf(const std::string& catalogExtra, const std::string& streamDictionary,
                           const std::string& data) {
    std::string pdf = "%PDF-1.4\n";
    // Each object's start is recorded before it is appended, so the offsets are the positions the
    // table must list. Each entry, formatted as %010zu plus " 00000 n \n", is exactly 20 bytes.
    std::vector<size_t> offsets;
    offsets.push_back(pdf.size());
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R" + catalogExtra + " >>\nendobj\n";
    offsets.push_back(pdf.size());
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    offsets.push_back(pdf.size());
    pdf += "3 0 obj\n<< " + streamDictionary + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    size_t xref = pdf.size();
    pdf += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // The trailer's Info title holds nested parentheses, which the finder has to get past when it
    // reads this trailer.
    pdf += "trailer\n<< /Size 4 /Root 1 0 R /Info << /Title (a (nested) title) >> >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(PdfReading, TheDocumentComesBackByteForByteFromThePdf) {
    TempFolder folder;
    ASSERT_EQ(RunCommand(cli + " resave " + demo + " " + (folder / "first.xml")).status, 0);
    CommandResult exported =
        RunCommand(cli + " export-pdf " + (folder / "first.xml") + " " + (folder / "doc.pdf"));
    ASSERT_EQ(exported.status, 0) << exported.output;
    CommandResult again =
        RunCommand(cli + " resave " + (folder / "doc.pdf") + " " + (folder / "again.xml"));
    ASSERT_EQ(again.status, 0) << again.output;
    // Reading the PDF prints nothing, and resaving it reproduces the first resave byte for byte.
    EXPECT_EQ(again.output, "");
    EXPECT_EQ(ReadWholeFile(folder / "again.xml"), ReadWholeFile(folder / "first.xml"));

    // Every command that reads a document takes the PDF as it takes the XML.
    for (const char* command : {"info", "check"}) {
        EXPECT_EQ(RunCommand(cli + " " + command + " " + (folder / "doc.pdf")).output,
                  RunCommand(cli + " " + command + " " + (folder / "first.xml")).output)
            << command;
    }
    ASSERT_EQ(RunCommand(cli + " export-svg " + (folder / "doc.pdf") + " --page 1 " +
                         (folder / "from-pdf.svg"))
                  .status,
              0);
    ASSERT_EQ(RunCommand(cli + " export-svg " + (folder / "first.xml") + " --page 1 " +
                         (folder / "from-xml.svg"))
                  .status,
              0);
    EXPECT_EQ(ReadWholeFile(folder / "from-pdf.svg"), ReadWholeFile(folder / "from-xml.svg"));
}

TEST(PdfReading, OnlyAWholePdfWithTheStreamGivesIt) {
    TempFolder folder;
    ASSERT_EQ(RunCommand(cli + " export-pdf " + demo + " " + (folder / "demo.pdf")).status, 0);
    std::string pdf = ReadWholeFile(folder / "demo.pdf");
    std::string xml = ReadWholeFile(demo);
    PdfDocumentStream stream;
    ASSERT_TRUE(Find(pdf, stream));
    // The located bytes are exactly demo.xml as read from disk.
    EXPECT_EQ(pdf.substr(static_cast<size_t>(stream.offset), static_cast<size_t>(stream.length)),
              xml);

    // Cut anywhere, the file loses its trailer or the stream's end.
    for (size_t cut : {size_t{0}, size_t{4}, size_t{40}, xml.size(), pdf.size() / 2,
                       pdf.size() - 40, pdf.size() - 8, pdf.size() - 5}) {
        // Every truncation must fail, including those at size - 8 and size - 5, which leave the
        // final %%EOF line incomplete.
        EXPECT_FALSE(Find(pdf.substr(0, cut), stream)) << cut;
    }
    // Damaged pointers: the table's offset, an entry, the stream's length.
    std::string wrongXref = pdf;
    // 11 is the length of "startxref\r\n", so the 1 is inserted in front of the offset digits and
    // sends the pointer elsewhere.
    size_t pointer = wrongXref.rfind("startxref\r\n") + 11;
    wrongXref.insert(pointer, "1");
    std::string wrongLength = pdf;
    // A 1 in front of the length digits makes the declared length overshoot the stream.
    size_t length = wrongLength.find("/Length ") + 8;
    wrongLength.insert(length, "1");
    std::string wrongEntry = pdf;
    // Skips the 20-byte free entry and overwrites the first in-use entry's offset with 9999999999.
    size_t entry = wrongEntry.find("0000000000 65535 f\r\n") + 20;
    wrongEntry.replace(entry, 10, "9999999999");
    for (const std::string* damaged : {&wrongXref, &wrongLength, &wrongEntry}) {
        EXPECT_FALSE(Find(*damaged, stream));
    }

    // The data "<a/>\r\n " is 7 bytes, matching /Length 7, and /MetaData in the catalog names
    // object 3.
    EXPECT_TRUE(Find(HandWrittenPdf(" /MetaData 3 0 R", "/Length 7", "<a/>\r\n "), stream));
    EXPECT_EQ(stream.length, 7);
    // A length given as an indirect reference is refused.
    EXPECT_FALSE(Find(HandWrittenPdf(" /MetaData 3 0 R", "/Length 2 0 R", "xx"), stream));
    for (const std::string& foreign :
         {HandWrittenPdf("", "/Length 4", "<a/>"),
          HandWrittenPdf(" /MetaData 3 0 R", "/Length 4 /Filter /FlateDecode", "<a/>"),
          HandWrittenPdf(" /MetaData 3 0 R", "/Length 40", "<a/>"),
          HandWrittenPdf(" /MetaData 2 0 R", "/Length 4", "<a/>"),
          HandWrittenPdf(" /MetaData 9 0 R", "/Length 4", "<a/>"), std::string("%PDF-1.1"),
          std::string("<Document/>")}) {
        // These are refused in turn: no /MetaData, a compressed stream, a length past the data,
        // /MetaData naming the pages object, /MetaData naming a missing object, a bare header and
        // plain XML.
        EXPECT_FALSE(Find(foreign, stream)) << foreign;
    }
}

TEST(PdfReading, APdfWithoutADocumentIsRefusedAndChangesNothing) {
    TempFolder folder;
    WriteWholeFile(folder / "foreign.pdf", HandWrittenPdf("", "/Length 4", "<a/>"));
    ASSERT_EQ(RunCommand(cli + " export-pdf " + demo + " " + (folder / "demo.pdf")).status, 0);
    std::string whole = ReadWholeFile(folder / "demo.pdf");
    WriteWholeFile(folder / "cut.pdf", whole.substr(0, whole.size() - 100));
    for (const char* name : {"foreign.pdf", "cut.pdf"}) {
        CommandResult refused =
            RunCommand(cli + " resave " + (folder / name) + " " + (folder / "out.xml"));
        // A foreign PDF and a truncated export both end with status 2 and the same message, and no
        // output file is created.
        EXPECT_EQ(refused.status, 2) << name;
        EXPECT_EQ(refused.output, folder / name + " is a PDF without an Orv document inside\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xml"));
    // A document inside that does not read gives the reader's own message.
    WriteWholeFile(folder / "broken.pdf",
                   HandWrittenPdf(" /MetaData 3 0 R", "/Length 11", "<Document>x"));
    // Here the stream is found, but its 11 bytes "<Document>x" do not parse, so the failure must
    // come from the document reader and not from the PDF check.
    CommandResult broken = RunCommand(cli + " info " + (folder / "broken.pdf"));
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.output.find("without an Orv document"), std::string::npos) << broken.output;
}

} // namespace
