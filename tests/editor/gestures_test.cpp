/*
 * Plays mouse gestures through the fixture's Press, Move and Release helpers and checks the page
 * afterwards. Each test looks at what a gesture creates, selects, snaps or merges, how many
 * journal steps it records, and whether Undo brings back the page dump. Points are in page units
 * and are expected to snap to a grid of 5. host.ctrl is the Ctrl state the control reads at each
 * call. Scripts on the host record which dialog a double click opens.
 */
#include "editor/editorfixture.h"

#include <string>
#include <vector>

namespace {

using Gestures = EditorTest;

// The exact call list shows the click captures and releases the mouse, repaints after each, and
// records no step.
TEST_F(Gestures, AClickOnEmptySpaceOnlyClearsTheSelection) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->selected = 1;
    std::string before = Dump();
    int steps = Steps();
    Click(300, 300);
    EXPECT_FALSE(box->selected);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"CaptureMouse", "Repaint", "ReleaseMouse", "Repaint"}));
}

// Each end snaps to the nearest multiple of 5: (2, 3) becomes (0, 5) and the last move (47, 51)
// becomes (45, 50). The intermediate move leaves no trace.
TEST_F(Gestures, ADragFromEmptySpaceDrawsAWireOnTheGridAsOneStep) {
    Press(2, 3);
    Move(20, 20);
    Move(47, 51);
    Release();
    ASSERT_EQ(page->connections.size(), 1u);
    CConnection* wire = page->connections.front();
    EXPECT_EQ(wire->id1->pos, (CPoint{0, 5}));
    EXPECT_EQ(wire->id2->pos, (CPoint{45, 50}));
    EXPECT_TRUE(wire->id2->selected);
    EXPECT_EQ(Steps(), 1);
    page->CheckIntegrity();
    ctrl.Undo();
    EXPECT_TRUE(page->vertices.empty());
    EXPECT_TRUE(page->connections.empty());
}

// The drop at (62, 12) lands within reach of the resistor's last pin, so only the start vertex is
// made. The later drop near the same pin finds it taken and leaves a new free vertex, making
// three.
TEST_F(Gestures, AWireEndDroppedOnAFreePinConnectsToIt) {
    CComponent* resistor = AddComponent("Resistor", {0, 0, 0, 0});
    CConnectionPoint* right = resistor->pins.back();
    Drag({200, 10}, {62, 12});
    EXPECT_EQ(page->vertices.size(), 1u);
    EXPECT_EQ(right->connectionCount, 1);
    EXPECT_EQ(page->connections.front()->id2, right);
    // A pin that already has its connection does not take a second one.
    Drag({200, 100}, {60, 10});
    EXPECT_EQ(page->vertices.size(), 3u);
    EXPECT_EQ(right->connectionCount, 1);
    page->CheckIntegrity();
}

// The junction sits at the snapped drop point (50, 5), not on the wire. It joins the two halves of
// the split wire and the new wire, so three connections meet there, all in one step.
TEST_F(Gestures, AWireEndDroppedOnAConnectionMakesAJunction) {
    AddWire({0, 0}, {100, 0});
    int steps = Steps();
    std::string before = Dump();
    Drag({50, 100}, {50, 3});
    ASSERT_EQ(page->connections.size(), 3u);
    CVertex* junction = page->vertices.back();
    EXPECT_EQ(junction->pos, (CPoint{50, 5}));
    EXPECT_EQ(junction->connectionCount, 3);
    EXPECT_FALSE(junction->selected);
    page->CheckIntegrity();
    EXPECT_EQ(Steps(), steps + 1);
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
}

// The drop at (10, 12) is 10 from the left edge and 12 from the top, so the pin goes on the left
// edge, with y snapped to 10.
TEST_F(Gestures, AWireEndDroppedOnAComponentGetsANewPinOnItsNearestEdge) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    int steps = Steps();
    Drag({-100, 12}, {10, 12});
    ASSERT_EQ(box->pins.size(), 1u);
    CConnectionPoint* pin = box->pins.front();
    EXPECT_EQ(pin->pos, (CPoint{0, 10}));
    EXPECT_EQ(pin->connectionCount, 1);
    EXPECT_EQ(page->vertices.size(), 1u);
    EXPECT_EQ(ctrl.hitPoint, pin);
    EXPECT_EQ(Steps(), steps + 1);
    ctrl.Undo();
    EXPECT_TRUE(box->pins.empty());
    EXPECT_TRUE(page->vertices.empty());
    // Fixed-connection components take no new pins: the end stays where it was dropped.
    AddComponent("Resistor", {300, 0, 0, 0});
    Drag({300, 100}, {330, 8});
    EXPECT_EQ(page->vertices.back()->pos, (CPoint{330, 10}));
}

// Dragging the middle vertex to (3, 2) brings it within reach of end a, so the bend disappears:
// the two wires become one from a to c, and a takes over as the hit point.
TEST_F(Gestures, ABendDraggedOntoItsNeighbourMergesWithIt) {
    CConnection* first = AddWire({0, 0}, {100, 0});
    CVertex* a = first->id1;
    CVertex* c = page->AddVertex({200, 0});
    page->AddConnection(first->id2, c);
    Drag({100, 0}, {3, 2});
    EXPECT_EQ(page->vertices.size(), 2u);
    ASSERT_EQ(page->connections.size(), 1u);
    EXPECT_EQ(page->connections.front()->id1, a);
    EXPECT_EQ(page->connections.front()->id2, c);
    EXPECT_EQ(ctrl.hitPoint, a);
    page->CheckIntegrity();
}

// A plain click only selects and records no step. A drag from the same place splits the wire at
// the snapped release point, where (52, 41) becomes (50, 40), and the new bend takes the selection
// from the wire.
TEST_F(Gestures, PressingAConnectionSelectsItAndDraggingPullsOutABend) {
    CConnection* wire = AddWire({0, 0}, {100, 0});
    std::string before = Dump();
    int steps = Steps();
    Click(50, 2);
    EXPECT_TRUE(wire->selected);
    EXPECT_EQ(ctrl.hitConnection, wire);
    EXPECT_EQ(Steps(), steps);

    Press(50, 2);
    Move(50, 40);
    Move(52, 41);
    Release();
    ASSERT_EQ(page->vertices.size(), 3u);
    CVertex* bend = page->vertices.back();
    EXPECT_EQ(bend->pos, (CPoint{50, 40}));
    EXPECT_EQ(bend->connectionCount, 2);
    EXPECT_TRUE(bend->selected);
    EXPECT_FALSE(wire->selected);
    EXPECT_EQ(Steps(), steps + 1);
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
}

// Client coordinates are page coordinates plus (400, 300), so the band from (-20, -20) to (100,
// 100) is 380,280,500,400. Each band position appears twice in the calls.
TEST_F(Gestures, CtrlClicksToggleAndCtrlDragsSelectOrDrawByRectangle) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CComponent* other = AddComponent("R", {200, 0, 300, 50});
    int steps = Steps();
    host.ctrl = true;
    Click(50, 25);
    EXPECT_TRUE(box->selected);
    Click(50, 25);
    EXPECT_FALSE(box->selected);

    // A dashed band; what lies wholly inside joins the selection.
    host.Clear();
    Press(-20, -20);
    Move(100, 100);
    Move(150, 60);
    Release();
    // The box from (0, 0) to (100, 50) lies inside the band reaching (150, 60); the other box
    // starts at x = 200 and stays out.
    EXPECT_TRUE(box->selected);
    EXPECT_FALSE(other->selected);
    std::vector<std::string> bands;
    for (const std::string& call : host.calls) {
        if (call.rfind("RubberBand", 0) == 0) {
            bands.push_back(call);
        }
    }
    EXPECT_EQ(bands, (std::vector<std::string>{"RubberBand 380,280,500,400 dashed",
                                               "RubberBand 380,280,500,400 dashed",
                                               "RubberBand 380,280,550,360 dashed",
                                               "RubberBand 380,280,550,360 dashed"}));
    EXPECT_EQ(Steps(), steps);

    // Letting Ctrl go during the drag turns the band solid: a component fills it.
    host.Clear();
    // The drawn component gets the host's current type R with its corner snapped, so (-122, 181)
    // becomes (-120, 180).
    Press(-200, 100);
    Move(-150, 150);
    host.ctrl = false;
    Move(-122, 181);
    Release();
    EXPECT_TRUE(host.Has("RubberBand 200,400,250,450 dashed"));
    EXPECT_TRUE(host.Has("RubberBand 200,400,278,481 solid"));
    ASSERT_EQ(page->components.size(), 3u);
    CComponent* drawn = page->components.back();
    EXPECT_EQ(drawn->pos, (CRect{-200, 100, -120, 180}));
    EXPECT_EQ(drawn->type, Type("R"));
    EXPECT_FALSE(drawn->selected);
    EXPECT_EQ(Steps(), steps + 1);
}

// The Ctrl drag from (50, 25) to (62, 28) is an offset of (12, 3), which moves both boxes by the
// snapped (10, 5).
TEST_F(Gestures, DraggingMovesTheSelectionInGridSteps) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CComponent* other = AddComponent("R", {200, 0, 300, 50});
    box->selected = other->selected = 1;
    int steps = Steps();
    // With Ctrl on a selected component the whole selection moves.
    host.ctrl = true;
    Press(50, 25);
    Move(62, 28);
    Release();
    EXPECT_EQ(box->pos, (CRect{10, 5, 110, 55}));
    EXPECT_EQ(other->pos, (CRect{210, 5, 310, 55}));
    EXPECT_EQ(Steps(), steps + 1);
    // A plain drag selects the component pressed alone.
    host.ctrl = false;
    Drag({250, 30}, {250, 130});
    EXPECT_EQ(other->pos, (CRect{210, 105, 310, 155}));
    EXPECT_EQ(box->pos, (CRect{10, 5, 110, 55}));
    EXPECT_FALSE(box->selected);
    ctrl.Undo();
    EXPECT_EQ(other->pos, (CRect{210, 5, 310, 55}));
}

// Dragging the left edge far right stops at 95, one grid step of 5 short of the right edge at 100.
// With a pin at x = 20 it stops at 15 instead. Pins keep their page positions when the opposite
// edge moves.
TEST_F(Gestures, ResizingAnEdgeStopsAStepBeforeTheOppositeEdgeOrAPin) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    Drag({0, 25}, {200, 25});
    EXPECT_EQ(box->pos, (CRect{95, 0, 100, 50}));
    ctrl.Undo();
    EXPECT_EQ(box->pos, (CRect{0, 0, 100, 50}));

    CConnectionPoint* pin = box->AddPin(20, 0);
    CConnectionPoint* right = box->AddPin(100, 30);
    Drag({0, 25}, {200, 25});
    EXPECT_EQ(box->pos, (CRect{15, 0, 100, 50}));
    EXPECT_EQ(pin->GetAbsPos(), (CPoint{20, 0}));
    EXPECT_EQ(right->GetAbsPos(), (CPoint{100, 30}));
    // The right edge carries the pins on it.
    Drag({100, 10}, {142, 10});
    EXPECT_EQ(box->pos, (CRect{15, 0, 140, 50}));
    EXPECT_EQ(right->GetAbsPos(), (CPoint{140, 30}));
    // A fixed-size component moves instead.
    CComponent* fixed = AddComponent("Wide", {300, 0, 0, 0});
    // Going by the expected box, Wide is 30 by 20, and pressing its edge drags the whole box 20 to
    // the right.
    Drag({300, 10}, {320, 10});
    EXPECT_EQ(fixed->pos, (CRect{320, 0, 350, 20}));
}

// While still over its own box, the pin stays on the border: the move to (50, -30), above the box,
// leaves it at (50, 0) on the top edge. Dropped near the other box at (290, 27), it is expected at
// (0, 25), the left edge of that box at x = 300 with y snapped.
TEST_F(Gestures, APinDraggedAcrossAnotherComponentMovesToIt) {
    CComponent* own = AddComponent("R", {0, 0, 100, 50});
    CComponent* other = AddComponent("R", {300, 0, 400, 50});
    CConnectionPoint* pin = own->AddPin(100, 20);
    std::string before = Dump();
    int steps = Steps();
    Press(100, 20);
    Move(50, -30);
    EXPECT_EQ(pin->pos, (CPoint{50, 0}));
    Move(290, 27);
    Release();
    EXPECT_EQ(pin->component, other);
    EXPECT_EQ(pin->pos, (CPoint{0, 25}));
    EXPECT_TRUE(other->pins.contains(pin));
    EXPECT_EQ(Steps(), steps + 1);
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
}

// The R box is 75 by 50 around the click with its corner on the grid. The Resistor box, 60 by 20,
// is centred exactly on (400, 0). Each creation is one step, the resistor's pins included.
TEST_F(Gestures, ADoubleClickOnNothingCreatesAComponentCentredOnTheClick) {
    DoubleClick(102, 53);
    ASSERT_EQ(page->components.size(), 1u);
    CComponent* made = page->components.front();
    EXPECT_EQ(made->pos, (CRect{65, 30, 140, 80}));
    EXPECT_TRUE(made->selected);

    host.currentType = Type("Resistor");
    DoubleClick(400, 0);
    CComponent* resistor = page->components.back();
    EXPECT_EQ(resistor->pos, (CRect{370, -10, 430, 10}));
    EXPECT_EQ(resistor->pins.size(), 2u);
    EXPECT_FALSE(made->selected);
    // The component and its pins are one undo step.
    EXPECT_EQ(Steps(), 2);
    ctrl.Undo();
    EXPECT_EQ(page->components.size(), 1u);
}

TEST_F(Gestures, ADoubleClickOpensTheDialogOfWhatItHits) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* left = box->AddPin(0, 20);
    CConnectionPoint* right = box->AddPin(100, 20);
    CComponent* far = AddComponent("R", {300, 0, 400, 50});
    CConnectionPoint* farPin = far->AddPin(0, 20);
    CVertex* loose = page->AddVertex({-200, 20});
    page->AddConnection(loose, left);
    page->AddConnection(right, farPin);
    std::vector<CConnectionPoint*> opened;
    host.pinDialog = [&opened](CPinDialog& dialog) {
        opened.push_back(dialog.m_pin);
        return false;
    };
    CComponent* shown = nullptr;
    host.componentDialog = [&shown](CComponentDialog& dialog) {
        shown = dialog.m_component;
        return false;
    };
    // Both scripts cancel, so none of these double clicks may record a step or create a component,
    // even over empty-looking wire.
    int steps = Steps();
    DoubleClick(-100, 20); // a wire from a free vertex to a pin: the pin
    DoubleClick(140, 20);  // between two pins: the nearer end
    DoubleClick(260, 20);
    DoubleClick(200, 20); // a tie: the second end
    DoubleClick(50, 25);
    EXPECT_EQ(opened, (std::vector<CConnectionPoint*>{left, right, farPin, farPin}));
    EXPECT_EQ(shown, box);
    EXPECT_TRUE(box->selected);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(page->components.size(), 2u);
}

// The status shows the type name, the outer text, and then the horizontal and vertical extents of
// the box.
TEST_F(Gestures, PressingAComponentShowsItsStatus) {
    CComponent* box = AddComponent("R", {0, -10, 100, 50});
    box->outerText = "U1";
    Click(50, 25);
    EXPECT_TRUE(host.Has("Status R U1 0..100 -10..50"));
}

// The press at (200, 200) on empty space starts a wire and opens a journal transaction. The next
// press must close it and go idle without acting on the wire it lands on, which stays unselected.
TEST_F(Gestures, APressAfterALostReleaseOnlyFinishesTheGesture) {
    AddWire({0, 0}, {100, 0});
    Press(200, 200);
    Move(300, 200);
    ASSERT_TRUE(page->journal.inTransaction);
    Press(50, 0); // the release never came
    EXPECT_EQ(ctrl.mode, MODE_IDLE);
    EXPECT_FALSE(page->journal.inTransaction);
    EXPECT_EQ(page->connections.size(), 2u);
    EXPECT_FALSE(page->connections.front()->selected);
    page->CheckIntegrity();
}

// Both ways to create a component, a double click and a Ctrl drag turned solid, must report the
// missing type once each and change nothing.
TEST_F(Gestures, WithoutAComponentTypeNothingIsCreated) {
    host.currentType = nullptr;
    std::string before = Dump();
    int steps = Steps();
    DoubleClick(0, 0);
    host.ctrl = true;
    Press(-100, -100);
    host.ctrl = false;
    Move(100, 100);
    Release();
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{kNoComponentTypeMessage, kNoComponentTypeMessage}));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);
}

// At scale 1e-6 each client pixel spans a huge page distance, so every drag here overshoots the
// storable range and must be clamped at kMaxCoordinate. UndoAll then checks integrity after every
// undo.
TEST_F(Gestures, DragsNeverPutObjectsWhereADocumentCannotStoreThem) {
    CComponent* box = AddComponent("R", {-50, -50, 50, 50});
    ctrl.scale = 1e-6;
    // A move toward the far right stops with the box at the limit.
    Drag({0, 0}, {150, 0});
    EXPECT_EQ(box->pos.right, kMaxCoordinate);
    // A wire drawn far out ends at the limit, and every step can be undone.
    Drag({-10, -10}, {-300, -300});
    EXPECT_EQ(page->vertices.back()->pos, (CPoint{-kMaxCoordinate, -kMaxCoordinate}));
    DoubleClick(-400, -300);
    EXPECT_TRUE(RectInEditRange(page->components.back()->pos));
    UndoAll();
    EXPECT_TRUE(page->components.empty());
}

} // namespace
