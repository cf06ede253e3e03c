// orv-cli check run as a process on small documents, with the bundled component library.
#include "clirun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

CliRun RunCheck(const std::string& arguments) {
    return RunCli("check " + arguments);
}

std::string WriteDocument(const std::string& name, const std::string& pages) {
    std::string path = testing::TempDir() + name;
    // Binary mode keeps the CR LF line ends exactly as given.
    std::ofstream(path, std::ios::binary)
        << "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 "
           "version=\"1.0\">\r\n"
        << pages << "</Document>\r\n";
    return path;
}

std::string Page(const std::string& components, const std::string& vertices,
                 const std::string& connections) {
    return "<Page width=0 height=0 name=\"P\">\r\n<Components>\r\n" + components +
           "</Components>\r\n<Vertices>\r\n" + vertices + "</Vertices>\r\n<Connections>\r\n" +
           connections + "</Connections>\r\n</Page>\r\n";
}

std::string Component(const std::string& type, const std::string& pos, const std::string& inner,
                      const std::string& outer, const std::string& pins = "") {
    // Without pins the component has an empty ConnectionPoints list.
    return "<Component type=\"" + type + "\" pos=\"" + pos + "\" orientation=0 innerText=\"" +
           inner + "\" outerText=\"" + outer +
           "\" title_align=center title_side=top revertTitle=false revertInner=false "
           "NoTitle=false in_h_align=center in_v_align=center>\r\n<ConnectionPoints>\r\n" +
           pins + "</ConnectionPoints>\r\n</Component>\r\n";
}

// Only the single-vertex and unconnected-pin counts vary; every other line of the summary reads 0.
std::string Report(int single, int unconnected) {
    return "Found :\n0 colinear or overlap connections\n0 zero-length connections\n0 middle "
           "vertex\n" +
           std::to_string(single) + " single vertex\n" + std::to_string(unconnected) +
           " unconnected pins\n0 out of page components\n0 text property errors\nfor all "
           "page(s)\n";
}

// Page 1: one wire between two free vertices. Page 2: a resistor with both pins open. Each test
// writes its own file (name): ctest runs the tests of this file side by side.
std::string TwoPageDocument(const std::string& name) {
    // The pin ids 65537 and 65538 stay clear of the vertex ids 1 and 2 used on page 1.
    std::string pins =
        "<ConnectionPoint pos=\"(0,10)\" id=65537 innerText=\"\" outerText=\"\"/>\r\n"
        "<ConnectionPoint pos=\"(60,10)\" id=65538 innerText=\"\" outerText=\"\"/>\r\n";
    return WriteDocument(
        name, Page("", "<Vertice pos=\"(0,0)\" id=1/>\r\n<Vertice pos=\"(50,20)\" id=2/>\r\n",
                   "<Connection id1=1 id2=2/>\r\n") +
                  Page(Component("Resistor", "(100,100,160,120)", "", "R1", pins), "", ""));
}

TEST(CliCheck, ACleanDocumentReportsZerosAndExitsZero) {
    std::string path = WriteDocument("check_clean.xml",
                                     Page(Component("Box", "(0,0,100,60)", "Timer", "U1"), "", ""));
    CliRun run = RunCheck(path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Report(0, 0));
    EXPECT_EQ(run.err, "");
}

TEST(CliCheck, FindingsOfEveryPageOrOfOnePage) {
    std::string path = TwoPageDocument("check_two_pages_findings.xml");
    // --page limits counting to one page, whether it comes before or after the path. --list prints
    // each finding, prefixed with its page, before the summary.
    struct Case {
        std::string arguments;
        std::string out;
    } cases[] = {
        {path, Report(2, 2)},
        {"--page 1 " + path, Report(2, 0)},
        {path + " --page 2", Report(0, 2)},
        {"--list --page 1 " + path,
         "page 1: single vertex: vertex (0,0)\npage 1: single vertex: vertex (50,20)\n" +
             Report(2, 0)},
        {"--page 2 --list " + path,
         "page 2: unconnected pin: component Resistor \"R1\" pin \"\" \"\" at (100,110)\n"
         "page 2: unconnected pin: component Resistor \"R1\" pin \"\" \"\" at (160,110)\n" +
             Report(0, 2)},
    };
    for (const Case& c : cases) {
        CliRun run = RunCheck(c.arguments);
        // Any finding at all makes check exit with 1.
        EXPECT_EQ(run.status, 1) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
    }
}

TEST(CliCheck, BadArgumentsAndBadDocuments) {
    std::string twoPages = TwoPageDocument("check_two_pages_arguments.xml");
    std::string broken = testing::TempDir() + "check_broken.xml";
    // A truncated file that fails XML parsing.
    std::ofstream(broken, std::ios::binary) << "<Document <Page";
    // A pin with two connections: the document is refused whole.
    std::string badWiring = WriteDocument(
        "check_bad_wiring.xml",
        Page(Component(
                 "Box", "(0,0,100,60)", "T", "U1",
                 "<ConnectionPoint pos=\"(0,10)\" id=65537 innerText=\"\" outerText=\"\"/>\r\n"),
             "<Vertice pos=\"(-20,10)\" id=1/>\r\n<Vertice pos=\"(-20,30)\" id=2/>\r\n",
             "<Connection id1=65537 id2=1/>\r\n<Connection id1=65537 id2=2/>\r\n"));
    // A page past the end is a document error (2), while page 0 or a non-number is a usage error
    // (64). The missing-library case expects an empty message, which find always matches, so only
    // its status is checked.
    struct Case {
        std::string arguments;
        int status;
        std::string inMessage;
    } cases[] = {
        {"--page 3 " + twoPages, 2, "no page 3"},
        {"--page 0 " + twoPages, 64, "--page 0"},
        {"--page x " + twoPages, 64, "--page x"},
        {"--page", 64, "needs a value"},
        {"", 64, "usage"},
        {"--verbose " + twoPages, 64, "unknown option"},
        {broken, 2, "Not conformant xml file or IO error"},
        {badWiring, 2, "cannot be loaded"},
        {testing::TempDir() + "no_such_document.xml", 2, "Unable to open"},
        {"--library " + testing::TempDir() + "no_such.lib " + twoPages, 2, ""},
    };
    for (const Case& c : cases) {
        CliRun run = RunCheck(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.err;
        EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << c.arguments << "\n" << run.err;
        // A failed check prints its reason on stderr only; stdout stays empty.
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

} // namespace
