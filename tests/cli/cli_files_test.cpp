// orv-cli's messages about the files it is given: each names the file and says what is wrong,
// and every command gives the same exit status for the same kind of fault.
#include "clirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Root element line that every document built here starts with. Only the page inside it changes
// from test to test, and its lines end in CR LF like the rest of the text.
const char* const kHeader =
    "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 version=\"1.0\">\r\n";

// One page with one component of type with the given texts.
std::string OneComponent(const std::string& name, const std::string& type, const std::string& inner,
                         const std::string& outer) {
    // Writes the document into testing::TempDir() under name and returns that path. The single
    // component sits at (0,0,100,50) with no pins, and the page has no vertices or connections. So
    // a test varies only the type name and the two texts, and a type the library lacks is written
    // just the same.
    return WriteTempFile(name, std::string(kHeader) +
                                   "<Page width=0 height=0 name=\"P\">\r\n<Components>\r\n"
                                   "<Component type=\"" +
                                   type + "\" pos=\"(0,0,100,50)\" orientation=0 innerText=\"" +
                                   inner + "\" outerText=\"" + outer +
                                   "\" title_align=center title_side=top revertTitle=false "
                                   "revertInner=false NoTitle=false in_h_align=center "
                                   "in_v_align=center>\r\n<ConnectionPoints>\r\n"
                                   "</ConnectionPoints>\r\n</Component>\r\n</Components>\r\n"
                                   "<Vertices>\r\n</Vertices>\r\n<Connections>\r\n"
                                   "</Connections>\r\n</Page>\r\n</Document>\r\n");
}

// Each case names one input fault and the text stderr must hold. Every command must exit with 2,
// and the generic "file read error" must never stand in for the specific fault. For resave and
// export-pdf only the fault is matched, not the folder's path.
TEST(CliFiles, EveryMessageAboutAnInputNamesItAndItsFault) {
    std::string folder = testing::TempDir() + "cli_files_folder";
    // A path that exists but is a directory, so the fault is its kind, not its absence.
    std::filesystem::create_directories(folder);
    // Unclosed tags make this file unreadable as XML while it still exists and can be opened.
    std::string broken = WriteTempFile("cli_files_broken.xml", "<Document <Page");
    struct Case {
        std::string arguments;
        std::string inMessage;
    } cases[] = {
        {"check " + folder, folder + ": it is a folder"},
        {"info " + folder, folder + ": it is a folder"},
        {"resave " + folder + " " + testing::TempDir() + "cli_files_out.xml", "it is a folder"},
        {"export-pdf " + folder + " " + testing::TempDir() + "cli_files_out.pdf", "it is a folder"},
        {"export-emf " + folder + " --all " + testing::TempDir(), folder + ": it is a folder"},
        {"export-svg " + folder + " --all " + testing::TempDir(), folder + ": it is a folder"},
        {"export-png " + folder + " --page 1 " + testing::TempDir() + "cli_files_out.png",
         folder + ": it is a folder"},
        {"check " + broken, broken + ": Not conformant xml file"},
        {"export-svg " + broken + " --all " + testing::TempDir(), broken + ": Not conformant"},
        {"info " + broken, broken + ": Error"},
        {"library --library " + folder, folder + ": it is a folder"},
        {"check --library " + folder + " " + broken, folder + ": it is a folder"},
    };
    // The arguments go through the shell unquoted, so the temporary paths must hold no spaces.
    for (const Case& c : cases) {
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.err.find("file read error"), std::string::npos) << run.err;
    }
}

// The document has one page, so page 2 is out of range. Each command that takes --page must refuse
// it with status 2 and the same "no page 2" text.
TEST(CliFiles, APageTheDocumentDoesNotHaveIsBadInputInEveryCommand) {
    std::string document = OneComponent("cli_files_one_page.xml", "Box", "A", "B");
    for (const std::string& command :
         {"check --page 2 " + document,
          "export-emf " + document + " --page 2 " + testing::TempDir() + "cli_files.emf",
          "export-svg " + document + " --page 2 " + testing::TempDir() + "cli_files.svg"}) {
        CliRun run = RunCli(command);
        EXPECT_EQ(run.status, 2) << command << "\n" << run.err;
        EXPECT_NE(run.err.find("no page 2"), std::string::npos) << run.err;
    }
}

TEST(CliFiles, BrokenDrawingsAreReportedAndCheckedAsTheEditorDoes) {
    // "Bent" has a drawing that breaks a rule: the library command reports it and exits 1.
    std::string library = WriteTempFile(
        "cli_files_broken_drawing.lib",
        "<Library>\r\n<Type name=\"Bent\" width=\"40\" height=\"20\" drawing=\"0 0 m 1\"/>\r\n"
        "</Library>\r\n");
    // Status 1, unlike the 2 of an unreadable file: the library loaded and the type is still
    // listed with its size. Its line lacks the drawing flag that a valid drawing adds, as the R
    // line in the library test shows.
    CliRun listed = RunCli("library --library " + library);
    EXPECT_EQ(listed.status, 1) << listed.err;
    EXPECT_NE(listed.err.find("Invalid drawing for type 'Bent': "), std::string::npos)
        << listed.err;
    EXPECT_EQ(listed.out, "Bent 40 20\n");

    // Without its drawing the type is a plain one, whose components carry both texts: the
    // check finds no text error, as the editor after the same check of the drawings.
    std::string document = OneComponent("cli_files_bent.xml", "Bent", "inside", "title");
    CliRun checked = RunCli("check --library " + library + " " + document);
    // The drawing error is reported again on stderr, yet it does not turn into a failing status
    // for check.
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find("0 text property errors"), std::string::npos) << checked.out;
    EXPECT_NE(checked.err.find("Invalid drawing for type 'Bent': "), std::string::npos);
}

} // namespace
