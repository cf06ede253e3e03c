#pragma once

#include "model/documentcheck.h"
#include "persist/parallelload.h"

#include <memory>
#include <vector>

// The check of every page while the document is read page-parallel: each page is checked on
// the thread that read it while other pages are still being read, and the results are gathered
// in page order, as CheckPages of the loaded document gives them. The pages stay in the diagram
// when the findings are kept (they point into them), else each is let go once checked.
class CCheckWhileReading : public CPageWork {
  public:
    // With keepsFindings every finding is kept, page by page; else only the counters.
    explicit CCheckWhileReading(bool keepsFindings) : listing(keepsFindings) {}

    std::unique_ptr<Result> Read(CPage& page, const DocumentAttributes& document) override;
    bool Begin(const DocumentAttributes&) override { return true; }
    bool Join(CPage& page, std::unique_ptr<Result> result) override;
    bool KeepsPages() const override { return listing; }
    bool ResultsAreSmall() const override { return true; }

    CheckCounters counters;
    std::vector<std::vector<CheckFinding>> findings; // one list for each page, when kept

  private:
    struct CheckedPage : Result {
        PageCheckResult check;
    };
    bool listing;
};
