#pragma once

#include <cstddef>
#include <functional>
#include <list>

class CPage;
struct CheckCounters;
struct CheckFinding;

// The consistency check of several pages, each page on the worker pool: the counters add up as
// checking one page after another would make them, and found (when given) hears every finding,
// with the index of its page in the list, in that same order, on the calling thread.
void CheckPages(const std::list<CPage*>& pages, CheckCounters& counters,
                const std::function<void(size_t page, const CheckFinding& finding)>& found = {});
