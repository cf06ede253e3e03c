// The findings of a check as a list to choose from.
#include "editor/findinglist.h"

#include "model/checkfindingtext.h"
#include "model/diagram.h"
#include "model/documentcheck.h"
#include "model/messages.h"
#include "model/page.h"

#include <algorithm>
#include <list>

namespace {

// The live object of page that ptr names, found by its address among the page's own lists, so
// that a stale address is never followed.
template <class Object, class List>
Object* FindIn(const List& list, const Object* ptr) {
    for (Object* object : list) {
        if (object == ptr) {
            return object;
        }
    }
    return nullptr;
}

} // namespace

void FindingCollector::Found(const CheckFinding& finding) {
    ListedFinding listed;
    listed.page = currentPage;
    listed.pageNumber = pageNumber;
    listed.line = FormatText("page %d: %s", pageNumber, DescribeFinding(finding).c_str());
    listed.finding = finding;
    findings.push_back(std::move(listed));
}

std::vector<ListedFinding> CheckAndList(CDiagram& diagram, CPage* page, CheckCounters& counters) {
    // The pages are checked on the worker pool; the findings come back on this thread, page
    // after page, in the order one page after another would give them.
    std::list<CPage*> checked;
    std::vector<int> numbers;
    int number = 0;
    for (CPage* each : diagram.pages) {
        ++number;
        if (page == nullptr || each == page) {
            checked.push_back(each);
            numbers.push_back(number);
        }
    }
    std::vector<CPage*> ordered(checked.begin(), checked.end());
    FindingCollector collector;
    size_t current = ordered.size();
    CheckPages(checked, counters, [&](size_t index, const CheckFinding& finding) {
        if (index != current) {
            current = index;
            collector.SetPage(ordered[index], numbers[index]);
        }
        collector.Found(finding);
    });
    return std::move(collector.findings);
}

PageObjectRef ResolveFinding(const CDiagram& diagram, const ListedFinding& listed) {
    PageObjectRef none;
    CPage* page = listed.page;
    if (page == nullptr ||
        std::find(diagram.pages.begin(), diagram.pages.end(), page) == diagram.pages.end()) {
        return none;
    }
    const CheckFinding& finding = listed.finding;
    PageObjectRef target;
    if (finding.component != nullptr &&
        (target.component = FindIn(page->components, finding.component)) == nullptr) {
        return none;
    }
    if (finding.pin != nullptr) {
        if (target.component == nullptr) {
            return none;
        }
        target.point = FindIn(target.component->pins, finding.pin);
        if (target.point == nullptr) {
            return none;
        }
        // An unconnected pin is shown on its own; a text error shows its component too.
        if (finding.kind == FINDING_UNCONNECTED_PIN) {
            target.component = nullptr;
        }
    }
    if (finding.vertex != nullptr) {
        // A free vertex, or a pin the check found as a point.
        target.point = FindIn(page->vertices, finding.vertex);
        if (target.point == nullptr) {
            return none;
        }
    }
    if (finding.connection != nullptr &&
        (target.connection = FindIn(page->connections, finding.connection)) == nullptr) {
        return none;
    }
    return target;
}
