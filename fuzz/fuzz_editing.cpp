// Fuzzes the editing operations: the input bytes are the choices of a random editing session
// (a starting page, then wires drawn, split and merged, components and pins added, selections
// deleted, moved, turned, resized and pasted). After every gesture and every undo the wiring
// rules must hold; a gesture without an undo step must change nothing that undo restores;
// undoing every step must give back the page as each step found it; and redoing them all must
// give back the page as each undo found it.
#include "../tests/model/pagedump.h"
#include "../tests/model/randomedits.h"
#include "../tests/model/testlibrary.h"
#include "fuzzsupport.h"

#include "model/diagram.h"
#include "model/messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_editing: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    static SilentSink sink;
    SetMessageSink(&sink);

    CDiagram diagram(library.get());
    CPage& page = *diagram.pages.front();
    ByteChooser chooser(data, size);
    FillStartingPage(page, chooser, chooser.Below(40));
    if (!WiringProblem(page).empty()) {
        Fail("the starting page: " + WiringProblem(page));
    }

    std::map<int, std::string> before;
    std::string history;
    RandomPageEditor editor(page, chooser);
    while (!chooser.Exhausted() && page.journal.StepCount() < CUndoLog::slotCount - 2) {
        int steps = page.journal.StepCount();
        std::string dump = DumpPage(page);
        history += editor.Step();
        history += "; ";
        if (!WiringProblem(page).empty()) {
            Fail(WiringProblem(page) + " after " + history);
        }
        if (page.journal.StepCount() == steps) {
            if (DumpPage(page) != dump) {
                Fail("a change without an undo step after " + history);
            }
        } else {
            before[steps] = dump;
        }
    }
    // The page as each undo found it, which the redo of that step must give back.
    std::map<int, std::string> undoneFrom;
    while (page.journal.CanUndo()) {
        undoneFrom[page.journal.StepCount()] = DumpPage(page);
        page.journal.Undo(page);
        int steps = page.journal.StepCount();
        if (!WiringProblem(page).empty()) {
            Fail(WiringProblem(page) + " after an undo; " + history);
        }
        if (DumpPage(page) != before[steps]) {
            Fail("undo to step " + std::to_string(steps) + " differs; " + history);
        }
    }
    while (page.journal.CanRedo()) {
        page.journal.Redo(page);
        int steps = page.journal.StepCount();
        if (!WiringProblem(page).empty()) {
            Fail(WiringProblem(page) + " after a redo; " + history);
        }
        if (DumpPage(page) != undoneFrom[steps]) {
            Fail("redo to step " + std::to_string(steps) + " differs; " + history);
        }
    }
    return 0;
}
