// orv-cli: headless access to the core for scripts and tests.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/diagram.h"
#include "orvversion.h"
#include "persist/componentlibrary.h"
#include "persist/programpath.h"
#include "persist/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

// The command table is built once, on the first call. Its order is the order PrintUsage lists the
// commands in. For each command, valueOptions and flagOptions are the only option words
// ParseArguments accepts.
const std::vector<CliCommand>& CliCommands() {
    static const std::vector<CliCommand> commands = {
        {"library", "orv-cli library [--library PATH]", {"--library"}, {}, RunLibraryCommand},
        {"xml", "orv-cli xml FILE", {}, {}, RunXmlCommand},
        {"resave", "orv-cli resave [--library PATH] IN OUT", {"--library"}, {}, RunResaveCommand},
        {"info", "orv-cli info [--library PATH] IN", {"--library"}, {}, RunInfoCommand},
        {"export-pdf",
         "orv-cli export-pdf [--library PATH] IN OUT",
         {"--library"},
         {},
         RunExportPdfCommand},
        {"export-emf", kExportEmfUsage, {"--library", "--page", "--all"}, {}, RunExportEmfCommand},
        {"export-svg", kExportSvgUsage, {"--library", "--page", "--all"}, {}, RunExportSvgCommand},
        {"export-png",
         kExportPngUsage,
         {"--library", "--dpi", "--page", "--all"},
         {},
         RunExportPngCommand},
        {"check",
         "orv-cli check [--library PATH] [--page N] [--list] IN",
         {"--library", "--page"},
         {"--list"},
         RunCheckCommand},
        {"netlist",
         "orv-cli netlist [--library PATH] [--format text|spice|kicad] IN OUT",
         {"--library", "--format"},
         {},
         RunNetlistCommand},
        {"bom", "orv-cli bom [--library PATH] IN OUT", {"--library"}, {}, RunBomCommand},
        {"help", "orv-cli help [COMMAND]", {}, {}, RunHelpCommand},
    };
    return commands;
}

// The first pair with the name wins, so "--page 2 --page 3" reads as "2". A name that was not
// given yields an empty string; HasOption tells that apart from an empty value.
std::string CliArguments::Option(const std::string& name) const {
    for (const auto& [key, value] : options) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

bool CliArguments::HasOption(const std::string& name) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& option) { return option.first == name; });
}

bool CliArguments::HasFlag(const std::string& name) const {
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

// Without --library, the library is looked up as components.lib through FindProgramDataFile. The
// scope makes every message from the load name that path.
bool LoadLibraryFor(const CliArguments& arguments, CComponentLibrary& library) {
    std::string path =
        arguments.library.empty() ? FindProgramDataFile("components.lib") : arguments.library;
    FileMessageScope naming(path);
    struct stat status;
    // A folder is refused before Load runs, so the message gives the cause. When stat itself
    // fails, the path is left to Load, which reports the problem.
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        ShowMessage(FormatText("Unable to open %s: it is a folder, not a library", path.c_str()));
        return false;
    }
    return library.Load(path);
}

// Each call adds a new diagram to a heap vector that is never freed, so the returned reference
// stays valid until the process ends.
CDiagram& MakeProcessDiagram(CComponentLibrary& library) {
    static auto* diagrams = new std::vector<CDiagram*>(); // never destroyed, like its diagrams
    diagrams->push_back(new CDiagram(&library));
    return *diagrams->back();
}

namespace {

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const CliCommand& command : CliCommands()) {
        std::fprintf(out, "  %s\n", command.usage);
    }
    std::fprintf(out, "  orv-cli --help | --version\n");
}

// Exact, case-sensitive match against the table's names; nullptr when no name matches.
const CliCommand* FindCommand(const char* name) {
    for (const CliCommand& command : CliCommands()) {
        if (std::strcmp(name, command.name) == 0) {
            return &command;
        }
    }
    return nullptr;
}

// Every word is scanned, option values included, so "--library --help" also counts as a request
// for help.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            return true;
        }
    }
    return false;
}

// Splits the words after the command; false (with a message) when a word is not understood.
bool ParseArguments(const CliCommand& command, int argc, char** argv, CliArguments& parsed) {
    // A word that takes a value always consumes the next word, whatever it looks like: "--page -3"
    // stores "-3" for --page. --library goes to its own field, and when it is repeated the last
    // value is kept.
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i];
        bool takesValue = std::find(command.valueOptions.begin(), command.valueOptions.end(),
                                    word) != command.valueOptions.end();
        bool isFlag = std::find(command.flagOptions.begin(), command.flagOptions.end(), word) !=
                      command.flagOptions.end();
        if (takesValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "orv-cli %s: %s needs a value\n", command.name, word.c_str());
                return false;
            }
            if (word == "--library") {
                parsed.library = argv[++i];
            } else {
                parsed.options.emplace_back(word, argv[++i]);
            }
        } else if (isFlag) {
            parsed.flags.push_back(word);
        } else if (word.size() > 1 && word[0] == '-') {
            std::fprintf(stderr, "orv-cli %s: unknown option %s\n", command.name, word.c_str());
            return false;
        } else {
            parsed.positional.push_back(word);
        }
    }
    return true;
}

} // namespace

int RunHelpCommand(const CliArguments& arguments) {
    if (arguments.positional.empty()) {
        PrintUsage(stdout);
        return EXIT_DONE;
    }
    // More than one positional word is handled like an unknown command, and the last word is the
    // one the error names.
    const CliCommand* command =
        arguments.positional.size() == 1 ? FindCommand(arguments.positional[0].c_str()) : nullptr;
    if (command == nullptr) {
        std::fprintf(stderr, "orv-cli help: unknown command %s\n",
                     arguments.positional.back().c_str());
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    std::printf("usage: %s\n", command->usage);
    return EXIT_DONE;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    // Only the first word is checked for -h. After a command name, only --help is recognized,
    // through AsksForHelp.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return EXIT_DONE;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("orv-cli %s\n", ORV_VERSION);
        return EXIT_DONE;
    }
    // A command name is matched before the option forms. Only when argv[1] names no command is it
    // reported as an unknown option or an unknown command, depending on a leading '-'.
    if (const CliCommand* command = FindCommand(argv[1])) {
        // "--help" anywhere after a command asks for that command's usage.
        if (AsksForHelp(argc - 2, argv + 2)) {
            std::printf("usage: %s\n", command->usage);
            return EXIT_DONE;
        }
        CliArguments arguments;
        // A word that is not understood prints the command's usage and exits with EXIT_USAGE (64)
        // without running the command.
        if (!ParseArguments(*command, argc - 2, argv + 2, arguments)) {
            std::fprintf(stderr, "usage: %s\n", command->usage);
            return EXIT_USAGE;
        }
        // A temporary beside a target goes with the process, however it is ended.
        CSafeFile::RemoveTemporariesOnSignals();
        // Only std::bad_alloc is caught here; it is reported with the ENOMEM text and ends with
        // EXIT_BAD_INPUT. Any other exception leaves main.
        try {
            return command->run(arguments);
        } catch (const std::bad_alloc&) {
            // Whatever the command was writing has been discarded on the way out.
            std::fprintf(stderr, "orv-cli %s: %s\n", command->name, std::strerror(ENOMEM));
            return EXIT_BAD_INPUT;
        }
    }
    if (argv[1][0] == '-') {
        std::fprintf(stderr, "orv-cli: unknown option %s\n", argv[1]);
    } else {
        std::fprintf(stderr, "orv-cli: unknown command %s\n", argv[1]);
    }
    PrintUsage(stderr);
    return EXIT_USAGE;
}
