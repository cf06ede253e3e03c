// Usage, help and version of orv-cli: what scripts and shells rely on.
#include "cli/clirun.h"
#include "orvversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One command line with its expected exit status and a piece of text expected on each stream; an
// empty piece means that stream must be empty.
struct HelpCase {
    const char* arguments;
    int status;
    const char* outHas; // on stdout, or "" when stdout must stay empty
    const char* errHas; // on stderr, or "" when stderr must stay empty
};

// Help and version go to stdout with status 0 and nothing on stderr, while unknown commands and
// options go to stderr with status 64. No arguments at all also gives 64, with the usage on
// stderr. A --help after other arguments still prints that command's usage.
TEST(CliHelp, AnswersEachFormWithItsStatusAndStream) {
    const HelpCase cases[] = {
        {"--help", 0, "orv-cli export-emf [--library PATH] IN (--page N OUT | --all FOLDER)", ""},
        {"-h", 0, "orv-cli help [COMMAND]", ""},
        {"help", 0, "orv-cli check [--library PATH] [--page N] [--list] IN", ""},
        {"help resave", 0, "usage: orv-cli resave [--library PATH] IN OUT", ""},
        {"check --help", 0, "usage: orv-cli check [--library PATH] [--page N] [--list] IN", ""},
        {"export-pdf in.xml --help", 0, "usage: orv-cli export-pdf", ""},
        {"--version", 0, "orv-cli " ORV_VERSION "\n", ""},
        {"help frobnicate", 64, "", "orv-cli help: unknown command frobnicate"},
        {"frobnicate", 64, "", "orv-cli: unknown command frobnicate"},
        {"--frobnicate", 64, "", "orv-cli: unknown option --frobnicate"},
        {"info --frobnicate x.xml", 64, "", "unknown option --frobnicate"},
        {"", 64, "", "orv-cli resave"},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status);
        // Testing the first character is enough to tell the empty expectation apart.
        if (*c.outHas == '\0') {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_NE(run.out.find(c.outHas), std::string::npos) << run.out;
        }
        if (*c.errHas == '\0') {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        }
    }
}

TEST(CliHelp, ListsEveryCommandOnceInTheUsage) {
    CliRun run = RunCli("--help");
    for (const char* command :
         {"library", "xml", "resave", "info", "export-pdf", "export-emf", "check", "help"}) {
        std::string line = std::string("  orv-cli ") + command + " ";
        size_t first = run.out.find(line);
        EXPECT_NE(first, std::string::npos) << command;
        // Searching again from just past the first hit finds any second copy. The two leading
        // spaces and the trailing space keep a name from matching inside other text.
        EXPECT_EQ(run.out.find(line, first + 1), std::string::npos) << command;
    }
}

} // namespace
