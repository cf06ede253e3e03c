// orv-cli export-svg: one page, or every page, as SVG pictures.
#include "cli/pageexportcommand.h"
#include "render/svgexport.h"

int RunExportSvgCommand(const CliArguments& arguments) {
    return RunPageExport(
        arguments, "export-svg", kExportSvgUsage,
        {[](const CPage& page, const std::string& path) { return ExportSvg(page, path); },
         [](const CDiagram& diagram, const std::string& folder) {
             return ExportSvgs(diagram, folder);
         },
         {}});
}
