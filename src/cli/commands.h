#pragma once

#include <string>
#include <vector>

// Exit statuses of orv-cli.
enum CliExit {
    EXIT_DONE = 0,
    EXIT_FINDINGS = 1,
    EXIT_BAD_INPUT = 2,
    EXIT_USAGE = 64,
};

// The words after the command name, split into options and positional arguments.
struct CliArguments {
    std::vector<std::string> positional;
    std::string library; // --library PATH, empty when not given
    std::vector<std::pair<std::string, std::string>> options; // other --name VALUE pairs
    std::vector<std::string> flags;                           // other --name words
    // The value of --name, or empty.
    std::string Option(const std::string& name) const;
    bool HasOption(const std::string& name) const;
    bool HasFlag(const std::string& name) const;
};

// Each command: its name, the usage line, the options that take a value, and its runner.
struct CliCommand {
    const char* name;
    const char* usage;
    std::vector<std::string> valueOptions;
    std::vector<std::string> flagOptions;
    int (*run)(const CliArguments& arguments);
};

const std::vector<CliCommand>& CliCommands();

class CComponentLibrary;
// Loads the library --library names, or the one beside the executable; false (the messages
// shown) when it could not be read.
bool LoadLibraryFor(const CliArguments& arguments, CComponentLibrary& library);

class CDiagram;
// A diagram on the library that lives until the process ends. The commands load one document,
// use it and end: taking a large model apart object by object would cost more than the system
// takes to free the whole process, so it is left standing (and stays reachable for leak checks).
CDiagram& MakeProcessDiagram(CComponentLibrary& library);

int RunLibraryCommand(const CliArguments& arguments);
int RunXmlCommand(const CliArguments& arguments);
int RunResaveCommand(const CliArguments& arguments);
int RunInfoCommand(const CliArguments& arguments);
int RunExportPdfCommand(const CliArguments& arguments);
int RunExportEmfCommand(const CliArguments& arguments);
int RunCheckCommand(const CliArguments& arguments);
int RunExportSvgCommand(const CliArguments& arguments);
int RunExportPngCommand(const CliArguments& arguments);

inline constexpr const char* kExportEmfUsage =
    "orv-cli export-emf [--library PATH] IN (--page N OUT | --all FOLDER)";
inline constexpr const char* kExportSvgUsage =
    "orv-cli export-svg [--library PATH] IN (--page N OUT | --all FOLDER)";
inline constexpr const char* kExportPngUsage =
    "orv-cli export-png [--library PATH] [--dpi D] IN (--page N OUT | --all FOLDER)";
int RunNetlistCommand(const CliArguments& arguments);
int RunBomCommand(const CliArguments& arguments);
int RunHelpCommand(const CliArguments& arguments);
