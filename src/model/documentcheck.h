#pragma once

#include "model/pagecheck.h"

#include <cstddef>
#include <functional>
#include <list>
#include <vector>

class CPage;

// What the check of one page found: its counters and, when it was given as the listener, its
// findings in order.
struct PageCheckResult : CheckListener {
    void Found(const CheckFinding& finding) override { findings.push_back(finding); }
    CheckCounters counters;
    std::vector<CheckFinding> findings;
};

// The consistency check of several pages, each page on the worker pool: the counters add up as
// checking one page after another would make them, and found (when given) hears every finding,
// with the index of its page in the list, in that same order, on the calling thread.
void CheckPages(const std::list<CPage*>& pages, CheckCounters& counters,
                const std::function<void(size_t page, const CheckFinding& finding)>& found = {});
