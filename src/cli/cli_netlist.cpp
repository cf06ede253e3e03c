// orv-cli netlist and bom: the document's circuit as a netlist or a bill of materials. The
// file is written even when the circuit is ambiguous; each problem is then reported on stderr
// and the exit status is 1.
#include "circuit/circuitexport.h"
#include "cli/commands.h"
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"

#include <cstdio>

namespace {

constexpr const char* kNetlistUsage =
    "usage: orv-cli netlist [--library PATH] [--format text|spice|kicad] IN OUT\n";
constexpr const char* kBomUsage = "usage: orv-cli bom [--library PATH] IN OUT\n";

int Report(const CircuitExportResult& result) {
    if (!result.written) {
        return EXIT_BAD_INPUT;
    }
    for (const std::string& finding : result.findings) {
        std::fprintf(stderr, "%s\n", finding.c_str());
    }
    return result.findings.empty() ? EXIT_DONE : EXIT_FINDINGS;
}

// The file's name without its folders: what a SPICE deck is titled by when the document has
// no name.
std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int RunNetlistCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 2) {
        std::fputs(kNetlistUsage, stderr);
        return EXIT_USAGE;
    }
    NetlistFormat format = NetlistFormat::TEXT;
    if (arguments.HasOption("--format") &&
        !NetlistFormatFromName(arguments.Option("--format"), format)) {
        std::fprintf(stderr, "orv-cli netlist: unknown format %s (text, spice or kicad)\n",
                     arguments.Option("--format").c_str());
        std::fputs(kNetlistUsage, stderr);
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    CDiagram& diagram = MakeProcessDiagram(library);
    const std::string& in = arguments.positional[0];
    if (!LoadDocumentFile(diagram, in)) {
        return EXIT_BAD_INPUT;
    }
    std::string title = diagram.name.empty() ? BaseName(in) : diagram.name;
    return Report(ExportNetlist(diagram, arguments.positional[1], format, title, in));
}

int RunBomCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 2) {
        std::fputs(kBomUsage, stderr);
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    CDiagram& diagram = MakeProcessDiagram(library);
    if (!LoadDocumentFile(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    return Report(ExportBillOfMaterials(diagram, arguments.positional[1]));
}
