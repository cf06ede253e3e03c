// orv-cli export-png in the lean orv-cli: the PNG export is the one command that needs Qt, whose
// libraries take longer to load than most commands take to run, so it lives in a program of its
// own (orv-cli-png, the same commands built with Qt) that this one becomes for that command.
#include "cli/commands.h"
#include "persist/programpath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kHelperName = "orv-cli-png";

// Beside this program in a build tree; in the installed tree's folder of helper programs. Empty
// when the system cannot say where this program lives: a program of that name in the working
// folder is not run in its place.
std::string FindHelper() {
    std::string beside = GetProgramFilePath(kHelperName);
    if (beside.find('/') == std::string::npos) {
        return {};
    }
    struct stat status {};
    if (::stat(beside.c_str(), &status) == 0) {
        return beside;
    }
    return GetProgramFilePath(std::string(ORV_HELPERS_FROM_PROGRAMS) + "/" + kHelperName);
}

} // namespace

int RunExportPngCommand(const CliArguments& arguments) {
    std::string helper = FindHelper();
    if (helper.empty()) {
        std::fprintf(stderr,
                     "orv-cli export-png: cannot find %s: the folder of orv-cli is unknown\n",
                     kHelperName);
        return EXIT_BAD_INPUT;
    }
    // The helper lives elsewhere in an installed tree: it is told which library this program
    // would have read.
    std::vector<std::string> words = {
        helper, "export-png", "--library",
        arguments.library.empty() ? FindProgramDataFile("components.lib") : arguments.library};
    for (const auto& [name, value] : arguments.options) {
        words.push_back(name);
        words.push_back(value);
    }
    words.insert(words.end(), arguments.flags.begin(), arguments.flags.end());
    words.insert(words.end(), arguments.positional.begin(), arguments.positional.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(helper.c_str(), argv.data());
    std::fprintf(stderr, "orv-cli export-png: cannot run %s: %s\n", helper.c_str(),
                 std::strerror(errno));
    return EXIT_BAD_INPUT;
}
