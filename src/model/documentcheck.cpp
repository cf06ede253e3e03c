/*
 * Checks each page into its own result slot, then merges the slots in list order, adding up the
 * counters and passing the findings on.
 */
#include "model/documentcheck.h"

#include "model/page.h"
#include "model/pagecheck.h"
#include "model/workerpool.h"

#include <memory>
#include <vector>

void CheckPages(const std::list<CPage*>& pages, CheckCounters& counters,
                const std::function<void(size_t page, const CheckFinding& finding)>& found) {
    std::vector<CPage*> ordered(pages.begin(), pages.end());
    // There is one slot per page, written only by that page's task, so the tasks share no state.
    std::vector<std::unique_ptr<PageCheckResult>> results(ordered.size());
    bool listening = static_cast<bool>(found);
    RunInOrder(
        ordered.size(), ordered.size(),
        [&](size_t i) {
            auto result = std::make_unique<PageCheckResult>();
            // Without a listener, null is passed and no findings are kept.
            ordered[i]->Check(result->counters, listening ? result.get() : nullptr);
            results[i] = std::move(result);
        },
        [&](size_t i) {
            std::unique_ptr<PageCheckResult> result = std::move(results[i]);
            counters += result->counters;
            for (const CheckFinding& finding : result->findings) {
                found(i, finding);
            }
            return true;
        });
}
