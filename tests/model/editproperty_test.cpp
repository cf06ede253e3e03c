// Random editing sessions: the wiring rules hold after every gesture and every undo, a gesture
// that leaves no undo step changes nothing that undo would have to restore, undoing every step
// brings back the page as each step found it, and redoing what was undone brings back the page
// and its journal exactly as they stood before the undos.
#include "model/diagram.h"
#include "model/page.h"
#include "model/pagedump.h"
#include "model/randomedits.h"
#include "model/testlibrary.h"
#include "persist/documentformat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The gestures so far, for the failure message.
std::string History(const std::vector<std::string>& done) {
    std::string text;
    for (const std::string& gesture : done) {
        text += gesture + "; ";
    }
    return text;
}

// Everything that redo must restore exactly: the page in its file form (list order included),
// the ids and selection in list order, and what the journal shows of itself.
std::string ExactState(CPage& page) {
    CMemoryOutputStream text;
    WritePage(page, text, false);
    std::string state(text.GetData(), text.GetLength());
    for (const CComponent* c : page.components) {
        state += "C" + std::to_string(c->id) + "s" + std::to_string(c->selected);
        for (const CConnectionPoint* p : c->pins) {
            state += " P" + std::to_string(p->id) + "s" + std::to_string(p->selected);
        }
        state += "\n";
    }
    for (const CVertex* v : page.vertices) {
        state += "V" + std::to_string(v->id) + "s" + std::to_string(v->selected) + " ";
    }
    for (const CConnection* w : page.connections) {
        state += "W" + std::to_string(w->id) + "s" + std::to_string(w->selected) + " ";
    }
    state += "\nunsaved " + std::to_string(page.journal.unsavedSteps) + " redo " +
             std::to_string(page.journal.RedoCount()) + "\n";
    for (int age = 0; age < page.journal.StepCount(); ++age) {
        state += page.journal.StepText(age);
    }
    return DumpPage(page) + state;
}

void RunSession(const CComponentLibrary& library, uint64_t seed) {
    CDiagram diagram(&library);
    CPage& page = *diagram.pages.front();
    SeededChooser chooser(seed);
    FillStartingPage(page, chooser, 40);
    ASSERT_EQ(WiringProblem(page), "") << "seed " << seed << ": the starting page";
    ASSERT_EQ(page.journal.StepCount(), 0);

    // The page as each undo step found it, by the number of steps before it.
    std::map<int, std::string> before;
    std::vector<std::string> done;
    RandomPageEditor editor(page, chooser);
    // The journal keeps 99 steps; each gesture makes at most one.
    while (page.journal.StepCount() < CUndoLog::slotCount - 2 && done.size() < 400) {
        int steps = page.journal.StepCount();
        std::string dump = DumpPage(page);
        done.emplace_back(editor.Step());
        ASSERT_EQ(WiringProblem(page), "") << "seed " << seed << " after " << History(done);
        if (page.journal.StepCount() == steps) {
            ASSERT_EQ(DumpPage(page), dump)
                << "seed " << seed << ": a change without an undo step by " << done.back();
        } else {
            ASSERT_EQ(page.journal.StepCount(), steps + 1) << done.back();
            before[steps] = dump;
        }
    }
    // The session's end is the save point: undoing away from it and redoing back to it must
    // leave the document unmodified again.
    diagram.ClearModified();
    auto undo = [&]() {
        page.journal.Undo(page);
        int steps = page.journal.StepCount();
        ASSERT_EQ(WiringProblem(page), "") << "seed " << seed << " undo to step " << steps;
        ASSERT_EQ(DumpPage(page), before[steps])
            << "seed " << seed << " undo to step " << steps << " after " << History(done);
    };
    while (page.journal.CanUndo()) {
        // A run of undos, as many redos back to where it started, and the same undos again.
        int run = 1 + chooser.Below(std::min(6, page.journal.StepCount()));
        int waiting = page.journal.RedoCount(); // left by the runs before
        std::vector<std::string> found;
        for (int i = 0; i < run; ++i) {
            found.push_back(ExactState(page));
            undo();
            ASSERT_NO_FATAL_FAILURE();
        }
        for (int i = run - 1; i >= 0; --i) {
            ASSERT_TRUE(page.journal.CanRedo());
            page.journal.Redo(page);
            ASSERT_EQ(WiringProblem(page), "") << "seed " << seed << " redo";
            ASSERT_EQ(ExactState(page), found[static_cast<size_t>(i)])
                << "seed " << seed << " redo " << run - i << " of " << run;
        }
        ASSERT_EQ(page.journal.RedoCount(), waiting);
        ASSERT_EQ(diagram.IsModified(), page.journal.unsavedSteps != 0);
        for (int i = 0; i < run; ++i) {
            undo();
            ASSERT_NO_FATAL_FAILURE();
        }
        ASSERT_TRUE(diagram.IsModified());
    }
}

TEST(EditProperty, RandomSessionsKeepTheWiringAndUndoRestoresEveryStep) {
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        RunSession(*library, seed);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
