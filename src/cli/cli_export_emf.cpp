// orv-cli export-emf: one page, or every page, as enhanced metafiles.
#include "cli/pageexportcommand.h"
#include "render/metafileexport.h"

int RunExportEmfCommand(const CliArguments& arguments) {
    // Hands RunPageExport three callbacks, in this order: one page to a file, every page to a
    // folder, and every page while the document is still being read.
    return RunPageExport(
        arguments, "export-emf", kExportEmfUsage,
        {[](const CPage& page, const std::string& path) { return ExportMetafile(page, path); },
         [](const CDiagram& diagram, const std::string& folder) {
             return ExportMetafiles(diagram, folder);
         },
         [](CDiagram& diagram, const std::string& documentPath, const std::string& folder) {
             return ExportMetafilesWhileReading(diagram, documentPath, folder);
         }});
}
