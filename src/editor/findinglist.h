#pragma once

#include "editor/navigation.h"
#include "model/pagecheck.h"

#include <string>
#include <vector>

class CPage;
class CDiagram;

// One finding of a check as the editor lists it: the page it is on, the line of the
// command-line listing ("page 2: single vertex: vertex (10,20)") and the objects concerned.
struct ListedFinding {
    CPage* page = nullptr;
    int pageNumber = 0;
    std::string line;
    CheckFinding finding;
};

// Hears a check of one or more pages and keeps its findings in order.
class FindingCollector : public CheckListener {
  public:
    void SetPage(CPage* page, int number) {
        currentPage = page;
        pageNumber = number;
    }
    void Found(const CheckFinding& finding) override;

    std::vector<ListedFinding> findings;

  private:
    CPage* currentPage = nullptr;
    int pageNumber = 0;
};

// Checks one page (its number given) or, with page null, every page of diagram in order,
// adding to counters, and lists the findings.
std::vector<ListedFinding> CheckAndList(CDiagram& diagram, CPage* page, CheckCounters& counters);

// The objects of a finding as they stand on its page now, to select: a pin with a text error
// names its component too. Empty when the page has left the diagram or an object has left the
// page since the check.
PageObjectRef ResolveFinding(const CDiagram& diagram, const ListedFinding& listed);
