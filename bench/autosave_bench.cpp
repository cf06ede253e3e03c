// bench-autosave FILE [ROUNDS]: times the autosave copy of a loaded document into a recovery
// folder against a resave of the same file (load, then save, as orv-cli resave does), round by
// round in turn so that slow spells of the machine fall on both. Prints the medians and their
// ratio (the target: an autosave takes no longer than a resave).
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/recoveryfolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-autosave FILE [ROUNDS]\n");
        return 64;
    }
    std::string file = argv[1];
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    CComponentLibrary library;
    if (!library.Load()) {
        return 2;
    }
    std::string folder = file + ".recovery-bench";
    std::string resaved = file + ".resave-bench.xml";
    CRecoveryFolder recovery(folder);
    if (!recovery.Open()) {
        std::fprintf(stderr, "bench-autosave: %s: %s\n", folder.c_str(), recovery.Reason().c_str());
        return 2;
    }
    int slot = recovery.NewSlot();
    CDiagram edited(&library);
    if (!LoadDocumentFile(edited, file)) {
        return 2;
    }
    edited.SetModified();
    std::vector<double> autosaves;
    std::vector<double> resaves;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        {
            CDiagram diagram(&library);
            if (!LoadDocumentFile(diagram, file) || !SaveDocumentFile(diagram, resaved)) {
                return 2;
            }
        }
        Clock::time_point resaveEnd = Clock::now();
        if (!recovery.Write(slot, edited, file, "bench")) {
            std::fprintf(stderr, "bench-autosave: %s\n", recovery.Reason().c_str());
            return 2;
        }
        Clock::time_point autosaveEnd = Clock::now();
        resaves.push_back(Seconds(start, resaveEnd));
        autosaves.push_back(Seconds(resaveEnd, autosaveEnd));
    }
    bool stillModified = edited.IsModified();
    recovery.Remove(slot);
    recovery.Close();
    ::rmdir(folder.c_str());
    ::unlink(resaved.c_str());
    double resave = Median(resaves);
    double autosave = Median(autosaves);
    std::printf("resave_s=%.3f autosave_s=%.3f autosave_per_resave=%.2f modified_kept=%s\n", resave,
                autosave, autosave / resave, stillModified ? "yes" : "NO");
    return stillModified ? 0 : 1;
}
