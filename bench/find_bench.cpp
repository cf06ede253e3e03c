// bench-find DOCUMENT [TEXT...]: loads the document, then times Find over every page for each
// text (default: a reference that occurs once per page, a pin name that occurs often, and a
// text that occurs nowhere). Prints one line per text: its matches and the median of several
// searches in milliseconds; the target is under 100 ms on the 20 x 30,000 document.
#include "editor/textsearch.h"
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The process's processor time in milliseconds: on a busy machine it tells the search's own
// cost apart from the time other work takes.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-find DOCUMENT [TEXT...]\n");
        return 64;
    }
    CComponentLibrary library;
    if (!library.Load()) {
        return 2;
    }
    // Left standing at the end, as orv-cli leaves its document: the process ends at once.
    auto* diagram = new CDiagram(&library);
    if (!LoadDocumentFile(*diagram, argv[1])) {
        return 2;
    }
    std::vector<std::string> texts(argv + 2, argv + argc);
    if (texts.empty()) {
        texts = {"U12345", "sda", "no such text"};
    }
    constexpr int rounds = 7;
    for (const std::string& text : texts) {
        TextSearch search;
        std::vector<double> times;
        std::vector<double> cpuTimes;
        size_t matches = 0;
        for (int round = 0; round < rounds; ++round) {
            Clock::time_point start = Clock::now();
            double cpuStart = CpuMilliseconds();
            matches = search.Run(*diagram, text);
            cpuTimes.push_back(CpuMilliseconds() - cpuStart);
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("find %-16s %8zu matches  median %7.1f ms  min %7.1f ms  cpu median %7.1f ms"
                    "  (%d rounds)\n",
                    ("\"" + text + "\"").c_str(), matches, Median(times),
                    *std::min_element(times.begin(), times.end()), Median(cpuTimes), rounds);
    }
    return 0;
}
