// orv-cli check: the consistency check of one page or of every page, with the report the editor
// shows and, on request, one line per finding.
#include "cli/clifilemessages.h"
#include "cli/commands.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/pagecheck.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"

#include <cstdio>
#include <string>

namespace {

const char* KindName(CheckFindingKind kind) {
    switch (kind) {
    case FINDING_ZERO_LENGTH:
        return "zero-length connection";
    case FINDING_OVERLAPPING:
        return "overlapping connection";
    case FINDING_MIDDLE_VERTEX:
        return "middle vertex";
    case FINDING_SINGLE_VERTEX:
        return "single vertex";
    case FINDING_UNCONNECTED_PIN:
        return "unconnected pin";
    case FINDING_OUT_OF_PAGE:
        return "out of page component";
    case FINDING_TEXT_ERROR:
        return "text property error";
    }
    return "finding";
}

std::string Position(CPoint p) {
    return FormatText("(%d,%d)", p.x, p.y);
}

// What a finding concerns: the position of a connection or vertex, the type and title of a
// component, and the texts of a pin.
std::string DescribeObject(const CheckFinding& finding) {
    if (finding.connection != nullptr) {
        return FormatText("connection %s-%s",
                          Position(finding.connection->id1->GetAbsPos()).c_str(),
                          Position(finding.connection->id2->GetAbsPos()).c_str());
    }
    if (finding.vertex != nullptr) {
        return FormatText("vertex %s", Position(finding.vertex->pos).c_str());
    }
    if (finding.component == nullptr) {
        return {};
    }
    std::string object = FormatText("component %s \"%s\"", finding.component->type->name.c_str(),
                                    finding.component->outerText.c_str());
    if (finding.pin != nullptr) {
        object +=
            FormatText(" pin \"%s\" \"%s\" at %s", finding.pin->innerText.c_str(),
                       finding.pin->outerText.c_str(), Position(finding.pin->GetAbsPos()).c_str());
    }
    return object;
}

// One line per finding: the page, the kind and the object concerned.
class FindingPrinter : public CheckListener {
  public:
    void SetPage(int number) { pageNumber = number; }

    void Found(const CheckFinding& finding) override {
        std::string detail =
            finding.detail[0] != '\0' ? FormatText(" (%s)", finding.detail) : std::string();
        std::printf("page %d: %s%s: %s\n", pageNumber, KindName(finding.kind), detail.c_str(),
                    DescribeObject(finding).c_str());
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
    FindingPrinter printer;
    CheckListener* listener = arguments.HasFlag("--list") ? &printer : nullptr;
    CheckCounters counters;
    int number = 0;
    for (CPage* page : diagram.pages) {
        ++number;
        if (only == 0 || number == only) {
            printer.SetPage(number);
            page->Check(counters, listener);
        }
    }
    PrintReport(counters);
    return counters.IsClean() ? EXIT_DONE : EXIT_FINDINGS;
}
