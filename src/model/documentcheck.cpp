#include "model/documentcheck.h"

#include "model/page.h"
#include "model/pagecheck.h"
#include "model/workerpool.h"

#include <memory>
#include <vector>

namespace {

// One page's share: its own counters and, when asked for, its findings in order.
struct PageFindings : CheckListener {
    void Found(const CheckFinding& finding) override { findings.push_back(finding); }
    CheckCounters counters;
    std::vector<CheckFinding> findings;
};

void Add(CheckCounters& sum, const CheckCounters& part) {
    sum.zeroLength += part.zeroLength;
    sum.overlapping += part.overlapping;
    sum.middleVertices += part.middleVertices;
    sum.singleVertices += part.singleVertices;
    sum.unconnectedPins += part.unconnectedPins;
    sum.outOfPage += part.outOfPage;
    sum.textErrors += part.textErrors;
}

} // namespace

void CheckPages(const std::list<CPage*>& pages, CheckCounters& counters,
                const std::function<void(size_t page, const CheckFinding& finding)>& found) {
    std::vector<CPage*> ordered(pages.begin(), pages.end());
    std::vector<std::unique_ptr<PageFindings>> results(ordered.size());
    bool listening = static_cast<bool>(found);
    RunInOrder(
        ordered.size(), ordered.size(),
        [&](size_t i) {
            auto result = std::make_unique<PageFindings>();
            ordered[i]->Check(result->counters, listening ? result.get() : nullptr);
            results[i] = std::move(result);
        },
        [&](size_t i) {
            std::unique_ptr<PageFindings> result = std::move(results[i]);
            Add(counters, result->counters);
            for (const CheckFinding& finding : result->findings) {
                found(i, finding);
            }
            return true;
        });
}
