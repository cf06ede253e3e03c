/*
 * Runs the page exports that share the form IN (--page N OUT | --all FOLDER). It checks the
 * arguments, loads the library and the document, then hands either one page or the whole diagram
 * to the exporter callbacks. For --all with an allWhileReading callback set, that callback is
 * tried first, and the usual load happens only when it returns no value.
 */
#include "cli/pageexportcommand.h"

#include "cli/clifilemessages.h"
#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"

#include <charconv>
#include <cstdio>

namespace {

// A page number counted from 1; false when the text is not one.
bool ParsePageNumber(const std::string& text, int& number) {
    // from_chars accepts neither a leading '+' nor blanks, and the whole text must be used up. So
    // "3" passes, while "3x", " 3", "0", "-2" and numbers beyond int all fail.
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number >= 1;
}

} // namespace

int RunPageExport(const CliArguments& arguments, const char* command, const char* usage,
                  const PageExporters& exporters) {
    bool onePage = arguments.HasOption("--page");
    bool allPages = arguments.HasOption("--all");
    // --page needs IN and OUT, while --all needs only IN. The check onePage == allPages refuses
    // both when both are given and when neither is.
    size_t expected = onePage ? 2 : 1;
    int pageNumber = 0;
    if (onePage == allPages || arguments.positional.size() != expected ||
        (onePage && !ParsePageNumber(arguments.Option("--page"), pageNumber))) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    ValidateLibraryDrawings(library);
    CDiagram& diagram = MakeProcessDiagram(library);
    std::string folder = arguments.Option("--all");
    // A trailing slash is added to the folder; an empty folder stays empty.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    if (allPages && exporters.allWhileReading) {
        std::optional<bool> exported =
            exporters.allWhileReading(diagram, arguments.positional[0], folder);
        if (exported.has_value()) {
            return *exported ? EXIT_DONE : EXIT_BAD_INPUT;
        }
    }
    if (!LoadCliDocument(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    if (allPages) {
        return exporters.all(diagram, folder) ? EXIT_DONE : EXIT_BAD_INPUT;
    }
    // pageNumber is at least 1 at this point. For a 3-page document, --page 4 is refused, while
    // --page 3 picks index 2.
    if (static_cast<size_t>(pageNumber) > diagram.pages.size()) {
        std::fprintf(stderr, "orv-cli %s: %s has %zu pages, no page %d\n", command,
                     arguments.positional[0].c_str(), diagram.pages.size(), pageNumber);
        return EXIT_BAD_INPUT;
    }
    const CPage* page = diagram.GetPageAt(pageNumber - 1);
    return exporters.one(*page, arguments.positional[1]) ? EXIT_DONE : EXIT_BAD_INPUT;
}
