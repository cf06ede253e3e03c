#pragma once

#include "cli/commands.h"

#include <functional>
#include <optional>
#include <string>

class CDiagram;
class CPage;

// The exports that write pages one file each share their arguments, IN (--page N OUT | --all
// FOLDER), and their steps: load the library and the document, then write the one page or
// every page. The exporters show their own failures.
struct PageExporters {
    std::function<bool(const CPage& page, const std::string& path)> one;
    std::function<bool(const CDiagram& diagram, const std::string& folder)> all;
    // When given, every page is first tried while the document is read: nothing when it cannot
    // be read that way (it is then loaded and exported with all), else the export's result.
    std::function<std::optional<bool>(CDiagram& diagram, const std::string& documentPath,
                                      const std::string& folder)>
        allWhileReading;
};

// Runs the export for the command's arguments; the exit status.
int RunPageExport(const CliArguments& arguments, const char* command, const char* usage,
                  const PageExporters& exporters);
