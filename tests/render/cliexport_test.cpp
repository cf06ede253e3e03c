/*
 * Runs the built orv-cli executable against a temporary library and a two-page document, then
 * checks exit statuses, printed messages and the files left in the folder. The export-pdf and
 * export-emf tests cover a successful run, argument errors and output that cannot be created.
 * External tools (qpdf, printemf) check that the exports are readable, and the EMF pages are also
 * compared with a diagram loaded in-process.
 */
#include "emfreadercheck.h"
#include "exporttesthelpers.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"

#include <gtest/gtest.h>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";

class CliExportTest : public testing::Test {
  protected:
    // The library has a valid type and a type "Bad" whose drawing gives 'l' one number instead of
    // two. Page One holds one Bad component and page Two is empty.
    CliExportTest() {
        WriteWholeFile(folder / "test.lib",
                       "<Library>\r\n"
                       "<Type name=\"Line\" width=\"40\" height=\"20\" "
                       "drawing=\"0 0.5 m 1 0.5 l s\"/>\r\n"
                       "<Type name=\"Bad\" width=\"40\" height=\"20\" drawing=\"0 0 m 1 l s\"/>\r\n"
                       "</Library>\r\n");
        WriteWholeFile(
            folder / "doc.xml",
            DocumentText(
                {R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
                 R"d(<Page width=0 height=0 name="One">)d", "<Components>",
                 R"d(<Component type="Bad" pos="(0,0,40,20)" orientation=0 innerText="" outerText="B1" title_align=center title_side=top revertTitle=false revertInner=false NoTitle=false in_h_align=center in_v_align=center>)d",
                 "<ConnectionPoints>", "</ConnectionPoints>", "</Component>", "</Components>",
                 "</Page>", R"d(<Page width=0 height=0 name="Two">)d", "</Page>", "</Document>"}));
    }

    // Every command gets the test library.
    CommandResult Run(const std::string& arguments) {
        return RunCommand(cli + " " + arguments + " --library " + (folder / "test.lib"));
    }

    TempFolder folder;
};

TEST_F(CliExportTest, ExportPdf) {
    CommandResult result = Run("export-pdf " + (folder / "doc.xml") + " " + (folder / "d.pdf"));
    EXPECT_EQ(result.status, 0);
    // The bad drawing is refused once at loading; the type is then drawn as a plain box.
    EXPECT_EQ(result.output,
              "Invalid drawing for type 'Bad': 'l' takes 2 numbers, not 1, at character 9\n");
    std::string pdf = ReadWholeFile(folder / "d.pdf");
    // The Bad component is drawn as a plain 40 by 20 rectangle.
    EXPECT_NE(pdf.find("1050 1465 40 20 re s\r\n"), std::string::npos);
    EXPECT_EQ(RunCommand("qpdf --check " + (folder / "d.pdf")).status, 0);

    // With no output path the tests expect status 64, the status every argument error below gets.
    // An input that cannot be opened or an output that cannot be created gives 2.
    EXPECT_EQ(Run("export-pdf " + (folder / "doc.xml")).status, 64);
    result = Run("export-pdf " + (folder / "none.xml") + " " + (folder / "n.pdf"));
    EXPECT_EQ(result.status, 2);
    result = Run("export-pdf " + (folder / "doc.xml") + " " + (folder / "no/such/d.pdf"));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("Unable to create the file " + (folder / "no/such/d.pdf") +
                                 ": no file can be created in the folder " + (folder / "no/such") +
                                 ": No such file or directory\n"),
              std::string::npos);
    // Only the successful run left a file, so failed runs create nothing.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"d.pdf", "doc.xml", "test.lib"}));
}

TEST_F(CliExportTest, ExportEmf) {
    std::string doc = folder / "doc.xml";
    // --page picks one page by 1-based number. --all writes one file per page, named after the
    // page, into an existing folder.
    EXPECT_EQ(Run("export-emf " + doc + " --page 2 " + (folder / "two.emf")).status, 0);
    EXPECT_EQ(RunCommand("printemf " + (folder / "two.emf")).status, 0);
    std::filesystem::create_directory(folder / "all");
    EXPECT_EQ(Run("export-emf " + doc + " --all " + (folder / "all")).status, 0);
    {
        // The library and document are loaded in-process to get the expected texts per page.
        MessageRecorder messages; // the bad drawing is refused again
        CComponentLibrary library;
        ASSERT_TRUE(library.Load(folder / "test.lib"));
        ValidateLibraryDrawings(library);
        CDiagram diagram{&library};
        ASSERT_TRUE(LoadDocumentFile(diagram, folder / "doc.xml"));
        ASSERT_EQ(diagram.pages.size(), 2u);
        ExpectEmf2SvgShowsTheTexts(folder / "all/One.emf", *diagram.pages.front());
        ExpectEmf2SvgShowsTheTexts(folder / "all/Two.emf", *diagram.pages.back());
        ExpectEmf2SvgShowsTheTexts(folder / "two.emf", *diagram.pages.back());
    }

    // Each of these is an argument error: no output, page 0, a non-numeric page, --page without an
    // output, or --page together with --all.
    for (const std::string& wrong :
         {"export-emf " + doc, "export-emf " + doc + " --page 0 x.emf",
          "export-emf " + doc + " --page two x.emf", "export-emf " + doc + " --page 1",
          "export-emf " + doc + " --page 1 x.emf --all " + (folder / "all")}) {
        EXPECT_EQ(Run(wrong).status, 64) << wrong;
    }
    // The document has two pages, so page 3 fails with status 2 rather than 64.
    CommandResult beyond = Run("export-emf " + doc + " --page 3 " + (folder / "three.emf"));
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.output.find("no page 3"), std::string::npos);
    CommandResult missing = Run("export-emf " + doc + " --all " + (folder / "missing"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("Error , cannot open " + (folder / "missing/One.emf") +
                                  ": no file can be created in the folder "),
              std::string::npos);
    // None of the failed runs left x.emf, three.emf or a missing folder.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"all", "doc.xml", "test.lib", "two.emf"}));
}

} // namespace
