// orv-cli library and orv-cli xml, and the exit statuses every command shares.
#include "clirun.h"

#include <gtest/gtest.h>

namespace {

// Pins come out in page units: x=0 y=10 stays (0,10), while rx=1 ry=0.5 scales by the type's 60 by
// 20 size to (60,10). Flags appear only when set, and drawBorder only when false. A missing image
// is named on stderr but neither drops the type nor changes the status.
TEST(CliLibrary, PrintsEachTypeInFileOrderWithFlagsAndPins) {
    std::string library = WriteTempFile(
        "cli_lib.lib",
        "<Library>\r\n"
        "<Type name=\"R\" width=60 height=20 fixedSize=true fixedConnection=true "
        "drawing=\"0 0 1 1 r f\">\r\n<Pin x=0 y=10/>\r\n<Pin rx=1 ry=0.5/>\r\n</Type>\r\n"
        "<Type name=\"Note\" NoTitle=true drawBorder=false width=40 height=10/>\r\n"
        "<Type name=\"Pic\" image=\"missing.bmp\" width=30 height=30/>\r\n"
        "</Library>\r\n");
    CliRun run = RunCli("library --library " + library);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "R 60 20 fixedSize fixedConnection drawing (0,10) (60,10)\n"
                       "Note 40 10 NoTitle drawBorder=false\n"
                       "Pic 30 30 image=missing.bmp\n");
    EXPECT_NE(run.err.find("loading of image "), std::string::npos);
    EXPECT_NE(run.err.find("missing.bmp failed"), std::string::npos);
}

TEST(CliLibrary, BundledLibraryLoadsSilently) {
    CliRun run = RunCli("library");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Resistor "), std::string::npos);
}

// A missing file and a malformed one both exit 2. The malformed one gives the reader's
// line-numbered error first, then the library's own line.
TEST(CliLibrary, UnreadableLibraryExitsWithTwo) {
    std::string absent = testing::TempDir() + "no_such.lib";
    CliRun missing = RunCli("library --library " + absent);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, absent + ": Unable to find library file\n");

    std::string broken = WriteTempFile("cli_broken.lib", "<Library>\r\n<Type name='x'/>\r\n");
    CliRun bad = RunCli("library --library " + broken);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, broken + ": Error not a valid xml line 2\n" + broken +
                           ": Not conformant library xml file or IO error\n");
}

// The declaration and the comment are dropped and each level indents by two spaces. Unquoted
// values come back double-quoted, and entity text is printed as written.
TEST(CliXml, PrintsTheTreeIndentedByDepth) {
    std::string file = WriteTempFile(
        "cli_tree.xml", "<?xml version=\"1.0\"?>\r\n<a x=\"1\" y=two>\r\n<b/>\r\n<!-- c -->\r\n"
                        "<c z=\"q &amp; r\">\r\n<d/>\r\n</c>\r\n</a>\r\n");
    CliRun run = RunCli("xml " + file);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a x=\"1\" y=\"two\"\n  b\n  c z=\"q &amp; r\"\n    d\n");
}

TEST(CliXml, ParseFailureGivesTheReadersMessage) {
    std::string file = WriteTempFile("cli_bad.xml", "<a>\r\n<b x='1'/>\r\n");
    CliRun run = RunCli("xml " + file);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Error not a valid xml line 2\n");
    EXPECT_EQ(RunCli("xml " + testing::TempDir() + "absent.xml").status, 2);
}

TEST(CliUsage, WrongWordsExitWith64) {
    // 64 means wrong usage: a missing or extra file argument, --library without its path, or an
    // unknown option.
    for (const char* arguments : {"", "nonsense", "xml", "xml a b", "library extra",
                                  "library --library", "library --bogus"}) {
        EXPECT_EQ(RunCli(arguments).status, 64) << arguments;
    }
}

} // namespace
