// orv-cli check: the consistency check of one page or of every page, with the report the editor
// shows and, on request, one line per finding.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/checkfindingtext.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/documentcheck.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/pagecheck.h"
#include "model/vertex.h"
#include "persist/checkwhilereading.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"

#include <cstdio>
#include <functional>
#include <list>
#include <string>

namespace {

// One line per finding: the page, the kind and the object concerned.
class FindingPrinter : public CheckListener {
  public:
    void SetPage(int number) { pageNumber = number; }

    void Found(const CheckFinding& finding) override {
        std::printf("page %d: %s\n", pageNumber, DescribeFinding(finding).c_str());
    }

  private:
    int pageNumber = 0;
};

// The report with one line per counter; the editor's message box text has CR LF line ends.
void PrintReport(const CheckCounters& counters) {
    std::string report = FormatCheckReport(counters);
    std::string lines;
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
            continue;
        }
        lines += report[i];
    }
    std::printf("%s\n", lines.c_str());
}

// A page number counted from 1, or 0 when the text is not one.
int ParsePageNumber(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::stoi(text);
}

} // namespace

int RunCheckCommand(const CliArguments& arguments) {
    if (arguments.positional.size() != 1) {
        std::fprintf(stderr, "usage: orv-cli check [--library PATH] [--page N] [--list] IN\n");
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    // The drawings are checked as the editor checks them, so that a type with a broken drawing
    // is held to the rules of a plain type in both.
    ValidateLibraryDrawings(library);
    CDiagram& diagram = MakeProcessDiagram(library);
    FindingPrinter printer;
    bool listing = arguments.HasFlag("--list");
    if (!arguments.HasOption("--page")) {
        // A large document is checked page by page while it is read; whatever stops that is
        // done again the usual way, which reports it.
        CCheckWhileReading check(listing);
        if (ReadDocumentFileWithWork(diagram, arguments.positional[0], check)) {
            for (size_t page = 0; page < check.findings.size(); ++page) {
                printer.SetPage(static_cast<int>(page) + 1);
                for (const CheckFinding& finding : check.findings[page]) {
                    printer.Found(finding);
                }
            }
            PrintReport(check.counters);
            return check.counters.IsClean() ? EXIT_DONE : EXIT_FINDINGS;
        }
    }
    if (!LoadCliDocument(diagram, arguments.positional[0])) {
        return EXIT_BAD_INPUT;
    }
    int only = 0;
    if (arguments.HasOption("--page")) {
        only = ParsePageNumber(arguments.Option("--page"));
        if (only == 0) {
            std::fprintf(stderr, "orv-cli check: --page %s is not a page number\n",
                         arguments.Option("--page").c_str());
            return EXIT_USAGE;
        }
        // A number the document does not have is bad input, as in every command.
        if (static_cast<size_t>(only) > diagram.pages.size()) {
            std::fprintf(stderr, "orv-cli check: %s has %zu pages, no page %d\n",
                         arguments.positional[0].c_str(), diagram.pages.size(), only);
            return EXIT_BAD_INPUT;
        }
    }
    CheckCounters counters;
    std::list<CPage*> checked;
    int number = 0;
    for (CPage* page : diagram.pages) {
        ++number;
        if (only == 0 || number == only) {
            checked.push_back(page);
        }
    }
    std::function<void(size_t, const CheckFinding&)> print;
    if (listing) {
        print = [&](size_t index, const CheckFinding& finding) {
            printer.SetPage(only != 0 ? only : static_cast<int>(index) + 1);
            printer.Found(finding);
        };
    }
    CheckPages(checked, counters, print);
    PrintReport(counters);
    return counters.IsClean() ? EXIT_DONE : EXIT_FINDINGS;
}
