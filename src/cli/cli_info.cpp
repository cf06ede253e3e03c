// orv-cli info: the document's properties and, per page, its size and object counts.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"

#include <cstdio>
#include <string>

int RunInfoCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 1) {
        std::fprintf(stderr, "usage: orv-cli info [--library PATH] IN\n");
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    CDiagram& diagram = MakeProcessDiagram(library);
    if (!LoadCliDocument(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    // One line describes the whole document before the per-page lines; the page count comes from
    // the loaded page list.
    std::printf("document \"%s\" size %dx%d font \"%s\" %d version \"%s\" pages %zu\n",
                diagram.name.c_str(), diagram.width, diagram.height, diagram.fontname.c_str(),
                diagram.fontsize, diagram.version.c_str(), diagram.pages.size());
    int number = 0;
    for (const CPage* page : diagram.pages) {
        size_t pins = 0;
        for (const CComponent* component : page->components) {
            // The pin count sums the pins of every component on the page.
            pins += component->pins.size();
        }
        // A page width or height of 0 means the page takes the document's size, so the printed
        // size is the one actually used.
        int width = page->width != 0 ? page->width : diagram.width;
        int height = page->height != 0 ? page->height : diagram.height;
        // number is incremented before use, so pages are numbered from 1 in document order.
        std::printf("page %d \"%s\" size %dx%d components %zu pins %zu vertices %zu "
                    "connections %zu\n",
                    ++number, page->name.c_str(), width, height, page->components.size(), pins,
                    page->vertices.size(), page->connections.size());
    }
    return EXIT_DONE;
}
