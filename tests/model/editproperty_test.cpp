// Random editing sessions: the wiring rules hold after every gesture and every undo, a gesture
// that leaves no undo step changes nothing that undo would have to restore, and undoing every
// step brings back the page as each step found it.
#include "model/diagram.h"
#include "model/page.h"
#include "model/pagedump.h"
#include "model/randomedits.h"
#include "model/testlibrary.h"

#include <gtest/gtest.h>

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
    while (page.journal.CanUndo()) {
        page.journal.Undo(page);
        int steps = page.journal.StepCount();
        ASSERT_EQ(WiringProblem(page), "") << "seed " << seed << " undo to step " << steps;
        ASSERT_EQ(DumpPage(page), before[steps])
            << "seed " << seed << " undo to step " << steps << " after " << History(done);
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
