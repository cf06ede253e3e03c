// One user action is one undo step: commands and gestures that change several objects (a
// component and the pins its type adds or moves) are undone by a single Undo, which gives back
// the page exactly as it was.
#include "editor/editorfixture.h"
#include "model/pagedump.h"

#include <functional>

namespace {

// The fixture's helpers, open to the table's actions.
class UndoSteps : public EditorTest {
  public:
    using EditorTest::AddComponent;
    using EditorTest::ctrl;
    using EditorTest::DoubleClick;
    using EditorTest::Dump;
    using EditorTest::host;
    using EditorTest::Move;
    using EditorTest::page;
    using EditorTest::Press;
    using EditorTest::Release;
    using EditorTest::Steps;
    using EditorTest::Type;
    void TestBody() override {}
};

struct OneStepCase {
    const char* name;
    std::function<void(UndoSteps&)> prepare;
    std::function<void(UndoSteps&)> act;
    // What the action must have changed, so that a do-nothing action cannot pass.
    std::function<bool(UndoSteps&)> changed;
};

// A free-size component with two free pins, selected.
CComponent* TwoPinR(UndoSteps& t, CRect box) {
    CComponent* c = t.AddComponent("R", box);
    c->AddPin(0, 5);
    c->AddPin(box.Width(), 15);
    c->selected = 1;
    return c;
}

} // namespace

TEST_F(UndoSteps, EachActionIsOneStepAndOneUndoRestoresThePage) {
    const OneStepCase cases[] = {
        {"change type of one component",
         [](UndoSteps& t) {
             TwoPinR(t, {0, 0, 40, 20});
         },
         [](UndoSteps& t) {
             t.host.currentType = t.Type("Resistor");
             t.ctrl.OnCommand(ID_CHANGE_TYPE);
         },
         [](UndoSteps& t) { return t.page->components.front()->type == t.Type("Resistor"); }},
        {"change type of 40 components",
         [](UndoSteps& t) {
             for (int i = 0; i < 40; ++i) {
                 TwoPinR(t, {0, 100 * i, 40, 100 * i + 20});
             }
         },
         [](UndoSteps& t) {
             t.host.currentType = t.Type("Resistor");
             t.ctrl.OnCommand(ID_CHANGE_TYPE);
         },
         [](UndoSteps& t) { return t.page->components.back()->type == t.Type("Resistor"); }},
        {"change a fixed type back to a free one",
         [](UndoSteps& t) {
             t.AddComponent("Resistor", {0, 0, 60, 20})->selected = 1;
         },
         [](UndoSteps& t) {
             t.host.currentType = t.Type("R");
             t.ctrl.OnCommand(ID_CHANGE_TYPE);
         },
         [](UndoSteps& t) { return t.page->components.front()->type == t.Type("R"); }},
        {"double click creates a fixed-connection component",
         [](UndoSteps& t) {
             t.AddComponent("R", {-300, -200, -200, -100});
         },
         [](UndoSteps& t) {
             t.host.currentType = t.Type("Tri");
             t.DoubleClick(100, 50);
         },
         [](UndoSteps& t) { return t.page->components.size() == 2; }},
        {"solid band creates a fixed-connection component", [](UndoSteps&) {},
         [](UndoSteps& t) {
             t.host.currentType = t.Type("Resistor");
             t.host.ctrl = true;
             t.Press(-200, 100);
             t.host.ctrl = false;
             t.Move(-120, 180);
             t.Release();
         },
         [](UndoSteps& t) {
             return t.page->components.size() == 1 && t.page->components.front()->pins.size() == 2;
         }},
    };
    for (const OneStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        UndoSteps t;
        c.prepare(t);
        // As after opening a file, the journal starts without the steps that built the page.
        t.page->journal.tail = t.page->journal.head;
        std::string ids = DumpPage(*t.page);
        std::string file = t.Dump();
        int steps = t.Steps();
        c.act(t);
        EXPECT_TRUE(c.changed(t));
        EXPECT_EQ(t.Steps(), steps + 1);
        t.ctrl.Undo();
        t.page->CheckIntegrity();
        EXPECT_EQ(DumpPage(*t.page), ids);
        EXPECT_EQ(t.Dump(), file);
        EXPECT_EQ(t.Steps(), steps);
    }
}

TEST_F(UndoSteps, ARefusedChangeOfTypeAddsNoStep) {
    CComponent* c = TwoPinR(*this, {0, 0, 40, 20});
    c->AddPin(10, 20);
    int steps = Steps();
    host.currentType = Type("Resistor");
    ctrl.OnCommand(ID_CHANGE_TYPE);
    EXPECT_EQ(c->type, Type("R"));
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(page->journal.inTransaction);
}
