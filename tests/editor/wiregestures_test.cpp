// Wiring in one gesture: a drag from a free pin of a fixed-connection component, and
// orthogonal new wires.
#include "editor/editorfixture.h"

#include <string>

namespace {

using WireGestures = EditorTest;

// The Resistor's pins lie at (0, 10) and (60, 10) of its box.
TEST_F(WireGestures, ADragFromAFreeFixedPinDrawsAWireConnectedToIt) {
    CComponent* resistor = AddComponent("Resistor", {0, 0, 0, 0});
    CConnectionPoint* right = resistor->pins.back();
    std::string before = Dump();
    int steps = Steps();
    Drag({66, 14}, {150, 12}); // within the pin's own 20-unit box, outside the component
    EXPECT_EQ(resistor->pos, (CRect{0, 0, 60, 20})); // the component did not move
    ASSERT_EQ(page->connections.size(), 1u);
    CConnection* wire = page->connections.front();
    EXPECT_EQ(wire->id1, right);
    EXPECT_EQ(right->connectionCount, 1);
    EXPECT_EQ(wire->id2->pos, (CPoint{150, 10}));
    EXPECT_FALSE(resistor->selected);
    EXPECT_EQ(Steps(), steps + 1);
    page->CheckIntegrity();
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);

    // The far end follows the rules of a new wire: dropped on the other pin it connects.
    Drag({0, 10}, {60, 10});
    EXPECT_EQ(page->connections.front()->id1, resistor->pins.front());
    EXPECT_EQ(page->connections.front()->id2, right);
    EXPECT_TRUE(page->vertices.empty());
    page->CheckIntegrity();
}

TEST_F(WireGestures, APressOnTheBodyOrAConnectedPinStillMovesTheComponent) {
    CComponent* resistor = AddComponent("Resistor", {0, 0, 0, 0});
    Drag({30, 5}, {50, 25}); // the body
    EXPECT_EQ(resistor->pos, (CRect{20, 20, 80, 40}));
    EXPECT_TRUE(page->connections.empty());

    // A pin with its wire already moves the component as before.
    CVertex* loose = page->AddVertex({300, 30});
    page->AddConnection(resistor->pins.back(), loose);
    Drag({80, 30}, {90, 30});
    EXPECT_EQ(resistor->pos, (CRect{30, 20, 90, 40}));
    EXPECT_EQ(page->connections.size(), 1u);

    // A click without moving on a free pin selects the component, as a press on it did.
    Click(30, 30);
    EXPECT_TRUE(resistor->selected);
    EXPECT_EQ(ctrl.hitComponent, resistor);
    EXPECT_EQ(ctrl.hitPoint, nullptr);
    EXPECT_EQ(page->connections.size(), 1u);
}

TEST_F(WireGestures, AnOrthogonalWireBendsOnceAndIsOneStep) {
    ctrl.orthogonalWires = true;
    std::string before = Dump();
    Press(0, 0);
    Move(40, 30);
    // While drawn, the bend follows the mouse.
    ASSERT_EQ(page->vertices.size(), 3u);
    Move(100, 50);
    Release();
    ASSERT_EQ(page->connections.size(), 2u);
    ASSERT_EQ(page->vertices.size(), 3u);
    CConnection* first = page->connections.front();
    CConnection* second = page->connections.back();
    // Horizontal from the start, then vertical to the end, through one free vertex.
    EXPECT_EQ(first->id1->pos, (CPoint{0, 0}));
    EXPECT_EQ(first->id2->pos, (CPoint{100, 0}));
    EXPECT_EQ(second->id1, first->id2);
    EXPECT_EQ(second->id2->pos, (CPoint{100, 50}));
    EXPECT_EQ(Steps(), 1);
    page->CheckIntegrity();
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);

    // A straight drag needs no bend.
    Drag({0, 0}, {0, 80});
    EXPECT_EQ(page->connections.size(), 1u);
    EXPECT_EQ(page->vertices.size(), 2u);
    page->CheckIntegrity();
}

TEST_F(WireGestures, AnOrthogonalWireFromAPinEndsOnThePinItIsDroppedOn) {
    ctrl.orthogonalWires = true;
    CComponent* a = AddComponent("Resistor", {0, 0, 0, 0});
    CComponent* b = AddComponent("Resistor", {200, 100, 0, 0});
    std::string before = Dump();
    int steps = Steps();
    // Dropped near b's left pin (200, 110): the end merges into the pin, the bend follows it.
    Drag({60, 10}, {203, 113});
    ASSERT_EQ(page->vertices.size(), 1u);
    EXPECT_EQ(page->vertices.front()->pos, (CPoint{200, 10}));
    EXPECT_EQ(a->pins.back()->connectionCount, 1);
    EXPECT_EQ(b->pins.front()->connectionCount, 1);
    EXPECT_EQ(Steps(), steps + 1);
    page->CheckIntegrity();
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
    page->CheckIntegrity();
}

} // namespace
