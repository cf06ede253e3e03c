// orv-cli export-pdf: the whole document as one PDF file.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"
#include "render/pdfwriter.h"

#include <cstdio>
#include <filesystem>

int RunExportPdfCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 2) {
        std::fprintf(stderr, "usage: orv-cli export-pdf [--library PATH] IN OUT\n");
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    ValidateLibraryDrawings(library);
    CDiagram& diagram = MakeProcessDiagram(library);
    // The document's own file is the best guess of the metadata's length: a file the editor
    // wrote comes back byte for byte, which spares measuring the document before writing it.
    std::error_code unknown;
    uintmax_t size = std::filesystem::file_size(arguments.positional[0], unknown);
    size_t guess = unknown ? 0 : static_cast<size_t>(size);
    // A large document is read page-parallel while its XML goes into the PDF; whatever stops
    // that is done again the usual way, which reports it.
    PdfWhileReading early =
        ExportPdfWhileReading(diagram, arguments.positional[0], arguments.positional[1], guess);
    if (early == PdfWhileReading::WRITTEN) {
        return EXIT_DONE;
    }
    if (early == PdfWhileReading::NOT_READ && !LoadCliDocument(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    return ExportPdf(diagram, arguments.positional[1], guess) ? EXIT_DONE : EXIT_BAD_INPUT;
}
