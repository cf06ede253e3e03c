/*
 * Runs the CLI on examples/demo.xml: check, resave, export-pdf and export-emf. The PDF is verified
 * with qpdf, pdftotext and pdftoppm, and the EMF files with printemf. Each EMF page is also
 * compared with the diagram loaded in-process.
 */
#include "emfreadercheck.h"
#include "exporttesthelpers.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"
#include "render/metafileexport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

TEST(Demo, EveryPageChecksCleanAndTheDocumentIsInTheWritersForm) {
    // A newcomer's first check of the demo finds nothing, on any page.
    CommandResult check = RunCommand(cli + " check " + demo);
    EXPECT_EQ(check.status, 0) << check.output;
    // Every counter of the report is 0.
    std::istringstream lines(check.output);
    int counters = 0;
    for (std::string line; std::getline(lines, line);) {
        // Report lines that start with a digit are counted as counters, and each must start with
        // "0 ".
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            ++counters;
            EXPECT_EQ(line.rfind("0 ", 0), 0u) << line;
        }
    }
    // Exactly 7 counter lines, so a missing or extra counter also fails.
    EXPECT_EQ(counters, 7);
    TempFolder folder;
    ASSERT_EQ(RunCommand(cli + " resave " + demo + " " + (folder / "again.xml")).status, 0);
    // Resaving must reproduce the file byte for byte.
    EXPECT_EQ(ReadWholeFile(folder / "again.xml"), ReadWholeFile(demo));
}

TEST(Demo, ExportsReadBackInRealReaders) {
    TempFolder folder;
    std::string pdf = folder / "demo.pdf";
    CommandResult exported = RunCommand(cli + " export-pdf " + demo + " " + pdf);
    ASSERT_EQ(exported.status, 0) << exported.output;
    // No output at all, so the export raises no warning.
    EXPECT_EQ(exported.output, "");
    CommandResult check = RunCommand("qpdf --check " + pdf);
    EXPECT_EQ(check.status, 0) << check.output;
    CommandResult text = RunCommand("pdftotext " + pdf + " -");
    for (const char* expected : {"U1 TL071", "LS1 8 ohm", "Preamplifier", "Level OK?"}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected;
    }
    // Only the status is checked: pdftoppm must be able to render the pages.
    EXPECT_EQ(RunCommand("pdftoppm -r 20 -png " + pdf + " " + (folder / "page")).status, 0);

    ASSERT_EQ(RunCommand(cli + " export-emf " + demo + " --all " + folder.path).status, 0);
    // --all named the files after the pages, with a space becoming '_' as "Block_diagram" shows.
    for (const char* page : {"Amplifier.emf", "Block_diagram.emf"}) {
        CommandResult print = RunCommand("printemf " + (folder / page));
        EXPECT_EQ(print.status, 0) << page << print.output;
    }
    MessageRecorder messages;
    CComponentLibrary library;
    ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    ASSERT_EQ(ValidateLibraryDrawings(library), 0);
    CDiagram diagram{&library};
    ASSERT_TRUE(LoadDocumentFile(diagram, demo));
    ASSERT_EQ(diagram.pages.size(), 2u);
    int number = 0;
    for (const CPage* page : diagram.pages) {
        std::string picture =
            ExpectEmf2SvgShowsTheTexts(folder / (MetafileName(*page, ++number) + ".emf"), *page);
        // Page 1 must show the amplifier part's text and page 2 the block diagram's.
        EXPECT_NE(picture.find(number == 1 ? "U1 TL071" : "Preamplifier"), std::string::npos);
    }
}

} // namespace
