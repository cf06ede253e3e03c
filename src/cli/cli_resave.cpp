// orv-cli resave: loads a document and saves it again.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documenttextwork.h"

#include <cstdio>

int RunResaveCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 2) {
        std::fprintf(stderr, "usage: orv-cli resave [--library PATH] IN OUT\n");
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    CDiagram& diagram = MakeProcessDiagram(library);
    // A large document is saved page by page while it is read; whatever stops that is done
    // again the usual way, which reports it.
    if (ResaveWhileReading(diagram, arguments.positional[0], arguments.positional[1])) {
        return EXIT_DONE;
    }
    if (!LoadCliDocument(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    if (!SaveDocumentFile(diagram, arguments.positional[1])) {
        return EXIT_BAD_INPUT;
    }
    return EXIT_DONE;
}
