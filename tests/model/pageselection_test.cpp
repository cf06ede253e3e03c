/*
 * Checks the page's selection operations on components, pins, vertices and wires built with the
 * fixture: clearing, selecting in a rectangle, moving, resizing, rotating and reordering. Pin
 * positions are offsets from the component's top-left corner, and most cases also check that
 * unselected objects stay put. Journaled edits go through ExpectOneUndoableStep, which needs
 * exactly one new journal step and an undo that restores the page's dump. Table-driven tests empty
 * the page with DeleteContents before each case.
 */
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/pagedump.h"
#include "model/pagefixture.h"
#include "model/testlibrary.h"
#include "model/vertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SelectionTest : public PageFixture {
  protected:
    std::vector<CPoint> PinOffsets(const CComponent* component) const {
        std::vector<CPoint> offsets;
        for (const CConnectionPoint* pin : component->pins) {
            offsets.push_back(pin->pos);
        }
        return offsets;
    }
    template <class Edit>
    void ExpectOneUndoableStep(Edit edit) {
        std::string before = DumpPage(page);
        int steps = page.journal.StepCount();
        edit();
        // ASSERT returns from this helper, so no undo is tried when the edit committed no step or
        // more than one.
        ASSERT_EQ(page.journal.StepCount(), steps + 1);
        EXPECT_NE(DumpPage(page), before);
        page.journal.Undo(page);
        EXPECT_EQ(DumpPage(page), before);
    }
};

// previousSelected keeps each component's state from just before the clear, while pins, wires and
// vertices all end unselected.
TEST_F(SelectionTest, ClearSelectionRemembersWhichComponentsWereSelected) {
    CComponent* chosen = Place("Resistor", {0, 0, 0, 0});
    CComponent* other = Place("R", {100, 0, 140, 20});
    CConnection* wire = Connect(chosen->pins.back(), Vertex(100, 50));
    page.SelectAll();
    other->selected = 0;
    page.ClearSelection();
    EXPECT_EQ(chosen->previousSelected, 1);
    EXPECT_EQ(other->previousSelected, 0);
    EXPECT_EQ(chosen->selected, 0);
    EXPECT_EQ(chosen->pins.front()->selected, 0);
    EXPECT_EQ(wire->selected, 0);
    EXPECT_EQ(page.vertices.front()->selected, 0);
}

// Points on the area's right or bottom border count as outside: the component whose right edge is
// x 100, the pin at absolute (100, 70) and vertex c at (60, 100) stay unselected, and so does wire
// b-c.
TEST_F(SelectionTest, SelectInRectTakesOnlyWhatLiesWhollyInside) {
    CRect area{0, 0, 100, 100};
    CComponent* inside = Place("R", {10, 10, 50, 50});
    CComponent* touching = Place("R", {10, 60, 100, 90}); // right edge on the area's right edge
    // Offsets from the box's corner (10, 60): this pin is at (10, 70), inside, and is selected
    // although its component is not.
    CConnectionPoint* pinInside = touching->AddPin(0, 10);
    CConnectionPoint* pinOnEdge = touching->AddPin(90, 10);
    CVertex* a = Vertex(20, 95);
    CVertex* b = Vertex(60, 95);
    CVertex* c = Vertex(60, 100);
    CConnection* within = Connect(a, b);
    CConnection* across = Connect(b, c);
    CVertex* far = Vertex(500, 500);
    Connect(far, Vertex(510, 500))->selected = 1;
    page.SelectInRect(area);
    EXPECT_TRUE(inside->selected);
    EXPECT_FALSE(touching->selected);
    EXPECT_TRUE(pinInside->selected);
    EXPECT_FALSE(pinOnEdge->selected);
    EXPECT_TRUE(a->selected && b->selected);
    EXPECT_FALSE(c->selected);
    EXPECT_TRUE(within->selected);
    EXPECT_FALSE(across->selected);
    EXPECT_FALSE(far->selected);
    EXPECT_TRUE(page.connections.back()->selected); // the selection is added to, not replaced
}

// Only the selected pin moves: along its edge it slides, off its edge the move is refused, inside
// it is free, and from outside it may land on the border, e.g. (50, 10) by (-10, 0) reaches x 40.
TEST_F(SelectionTest, PinsOnTheBorderStayOnIt) {
    // Box 40 x 20; each case moves one selected pin of an unselected component.
    struct Case {
        CPoint from;
        int dx, dy;
        CPoint expected;
    } cases[] = {
        {{10, 0}, 5, 0, {15, 0}},    // along the top edge
        {{10, 0}, 0, 5, {10, 0}},    // off the top edge: stays
        {{40, 10}, 5, 0, {40, 10}},  // off the right edge: stays
        {{40, 10}, 0, 5, {40, 15}},  // along the right edge
        {{20, 10}, 5, 0, {25, 10}},  // inside the box: free
        {{50, 10}, -10, 0, {40, 10}} // from outside onto the border
    };
    for (const Case& c : cases) {
        page.DeleteContents();
        CComponent* box = Place("R", {100, 100, 140, 120});
        CConnectionPoint* pin = box->AddPin(c.from.x, c.from.y);
        CConnectionPoint* unselected = box->AddPin(0, 5);
        pin->selected = 1;
        page.MoveSelection(c.dx, c.dy);
        EXPECT_EQ(pin->pos, c.expected)
            << c.from.x << "," << c.from.y << " by " << c.dx << "," << c.dy;
        EXPECT_EQ(unselected->pos, (CPoint{0, 5}));
        EXPECT_EQ(box->pos, (CRect{100, 100, 140, 120}));
    }
}

// The moved Resistor keeps its 60 x 20 size and pin offset, and the vertex's unselected neighbour
// stays though a wire joins them.
TEST_F(SelectionTest, MoveSelectionMovesSelectedObjectsAndUndoRestoresThem) {
    CComponent* moved = Place("Resistor", {0, 0, 0, 0});
    CComponent* still = Place("R", {100, 0, 140, 20});
    CConnectionPoint* pin = still->AddPin(20, 0);
    CVertex* vertex = Vertex(50, 50);
    CVertex* other = Vertex(60, 50);
    Connect(vertex, other);
    moved->selected = 1;
    // With dx alone the pin could slide along the top edge, but the (5, -5) move is refused whole
    // rather than applied in part.
    pin->selected = 1;
    vertex->selected = 1;
    ExpectOneUndoableStep([&] {
        page.RecordMove();
        page.MoveSelection(5, -5);
        EXPECT_EQ(moved->pos, (CRect{5, -5, 65, 15}));
        EXPECT_EQ(moved->pins.front()->pos, (CPoint{0, 10}));
        EXPECT_EQ(pin->pos, (CPoint{20, 0})); // would leave the top edge
        EXPECT_EQ(vertex->pos, (CPoint{55, 45}));
        EXPECT_EQ(other->pos, (CPoint{60, 50}));
        EXPECT_EQ(still->pos, (CRect{100, 0, 140, 20}));
    });
}

// Each MoveSelectionFromSaved counts from what SavePositions stored, so (5, 0) then (10, 5) leaves
// the box at offset (10, 5), not (15, 5): {0, 0, 40, 20} becomes {10, 5, 50, 25}.
TEST_F(SelectionTest, MoveFromSavedPositionsDoesNotDrift) {
    CComponent* box = Place("R", {0, 0, 40, 20});
    CComponent* unselected = Place("R", {100, 0, 140, 20});
    CVertex* vertex = Vertex(50, 50);
    Connect(vertex, Vertex(60, 50));
    box->selected = 1;
    vertex->selected = 1;
    page.SavePositions();
    page.MoveSelectionFromSaved(5, 0);
    page.MoveSelectionFromSaved(10, 5);
    EXPECT_EQ(box->pos, (CRect{10, 5, 50, 25}));
    EXPECT_EQ(vertex->pos, (CPoint{60, 55}));
    EXPECT_EQ(unselected->pos, (CRect{100, 0, 140, 20}));
}

// Moving the left or top edge shifts the corner that offsets count from, so pins on the adjoining
// edges keep their absolute place: ctrl right moves the left edge to 5, top pins 10 and 30 become
// 5 and 25, the right pin 35.
TEST_F(SelectionTest, ResizeMovesOneEdgeAndThePinsFollowIt) {
    // Box (0, 0, 40, 20) with pins on each edge; one arrow key with Shift (right or bottom edge)
    // or Ctrl (left or top edge), grid step 5.
    struct Case {
        const char* name;
        int dx, dy;
        bool fromLeftOrTop;
        CRect box;
        std::vector<CPoint>
            pins; // top (10,0), top (30,0), right (40,10), left (0,10), bottom (20,20)
    } cases[] = {
        {"shift right",
         5,
         0,
         false,
         {0, 0, 45, 20},
         {{10, 0}, {30, 0}, {45, 10}, {0, 10}, {20, 20}}},
        {"ctrl right", 5, 0, true, {5, 0, 40, 20}, {{5, 0}, {25, 0}, {35, 10}, {0, 10}, {15, 20}}},
        {"ctrl down", 0, 5, true, {0, 5, 40, 20}, {{10, 0}, {30, 0}, {40, 5}, {0, 5}, {20, 15}}},
        {"shift up", 0, -5, false, {0, 0, 40, 15}, {{10, 0}, {30, 0}, {40, 10}, {0, 10}, {20, 15}}},
        {"shift left",
         -5,
         0,
         false,
         {0, 0, 35, 20},
         {{10, 0}, {30, 0}, {35, 10}, {0, 10}, {20, 20}}},
    };
    for (const Case& c : cases) {
        page.DeleteContents();
        CComponent* box = Place("R", {0, 0, 40, 20});
        for (CPoint offset :
             {CPoint{10, 0}, CPoint{30, 0}, CPoint{40, 10}, CPoint{0, 10}, CPoint{20, 20}}) {
            box->AddPin(offset.x, offset.y);
        }
        CComponent* unselected = Place("R", {100, 0, 140, 20});
        box->selected = 1;
        ExpectOneUndoableStep([&] {
            page.RecordResize();
            page.ResizeSelection(c.dx, c.dy, c.fromLeftOrTop, 5);
            EXPECT_EQ(box->pos, c.box) << c.name;
            EXPECT_EQ(PinOffsets(box), c.pins) << c.name;
            EXPECT_EQ(unselected->pos, (CRect{100, 0, 140, 20}));
        });
    }
    // A resize with both dx and dy nonzero must abort with this message; the box is still selected
    // from the last case.
    EXPECT_DEATH(page.ResizeSelection(5, 5, false, 5), "ERR419");
}

TEST_F(SelectionTest, ResizeStopsOneStepBeforeThePinsAndNeverBelowOneStep) {
    CComponent* box = Place("R", {0, 0, 40, 20});
    box->AddPin(10, 0);
    box->selected = 1;
    // The left edge moves right until one step before the pin at x 10 of the top edge.
    page.ResizeSelection(5, 0, true, 5);
    EXPECT_EQ(box->pos.left, 5);
    // A second step would put the left edge at x 10, level with the pin, so it stays at 5; the
    // pin's offset is now 5, still absolute x 10.
    page.ResizeSelection(5, 0, true, 5);
    EXPECT_EQ(box->pos.left, 5);
    EXPECT_EQ(box->pins.front()->pos, (CPoint{5, 0}));

    // Without pins the opposite edge limits it; a box one step wide does not shrink.
    CComponent* narrow = Place("R", {100, 0, 105, 20});
    CComponent* plain = Place("R", {200, 0, 220, 20});
    page.ClearSelection();
    narrow->selected = plain->selected = 1;
    // The narrow box, one step wide, would reach width 0 and is left alone, while plain shrinks
    // from 20 to 15.
    page.ResizeSelection(-5, 0, false, 5);
    EXPECT_EQ(narrow->pos, (CRect{100, 0, 105, 20}));
    EXPECT_EQ(plain->pos, (CRect{200, 0, 215, 20}));
    // With no pins the extents are the box inverted: left and right swapped (215, 200), top and
    // bottom swapped (20, 0).
    EXPECT_EQ(plain->GetPinExtents(), (CRect{215, 20, 200, 0}));
}

// The horizontal span takes x from pins on the top and bottom edges (absolute 120 and 145), the
// vertical span y from pins on the left and right edges (210 and 230).
TEST_F(SelectionTest, PinExtentsSpanThePinsInsideTheEdges) {
    CComponent* box = Place("R", {100, 200, 160, 240});
    box->AddPin(0, 0);   // a corner: neither span
    box->AddPin(20, 0);  // top
    box->AddPin(45, 40); // bottom
    box->AddPin(60, 30); // right
    box->AddPin(0, 10);  // left
    EXPECT_EQ(box->GetPinExtents(), (CRect{120, 210, 145, 230}));
}

TEST_F(SelectionTest, FollowResizedEdgeAfterAMouseResize) {
    CComponent* box = Place("R", {0, 0, 40, 20});
    box->AddPin(40, 10); // right edge
    box->AddPin(20, 20); // bottom edge
    box->SaveGeometry();
    box->pos.bottom = 30;
    // The bottom-edge pin follows the bottom from 20 to 30; the right-edge pin keeps y 10.
    box->FollowResizedEdge(2);
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{40, 10}, {20, 30}}));
    box->pos.bottom = 25; // a later movement of the same drag, still from the saved geometry
    box->FollowResizedEdge(2);
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{40, 10}, {20, 25}}));
}

// Rotating by 1 about (0, 0) maps (x, y) to (y, -x): vertex (10, 30) goes to (30, -10) and corner
// (40, 20) to (20, -40), giving {0, -40, 20, 0}; a selected pin of an unselected component stays
// put.
TEST_F(SelectionTest, RotateTurnsTheSelectionAsOneStep) {
    CComponent* box = Place("R", {0, 0, 40, 20});
    CComponent* still = Place("R", {100, 0, 140, 20});
    CConnectionPoint* pinOfStill = still->AddPin(40, 10);
    CVertex* vertex = Vertex(10, 30);
    Connect(vertex, Vertex(50, 50));
    int steps = page.journal.StepCount();
    page.RotateSelection(1, {0, 0});
    EXPECT_EQ(page.journal.StepCount(), steps);

    box->selected = 1;
    vertex->selected = 1;
    pinOfStill->selected = 1;
    ExpectOneUndoableStep([&] {
        page.RotateSelection(1, {0, 0});
        EXPECT_EQ(box->pos, (CRect{0, -40, 20, 0}));
        EXPECT_EQ(box->orientation, 1);
        EXPECT_EQ(vertex->pos, (CPoint{30, -10}));
        EXPECT_EQ(pinOfStill->pos, (CPoint{40, 10}));
        EXPECT_EQ(still->pos, (CRect{100, 0, 140, 20}));
    });
}

// Reorder(true) moves a component to the front of the list and false to the back, without a
// journal step or marking the diagram modified; a component from another page aborts.
TEST_F(SelectionTest, ReorderMovesToEitherEndAndLogsNothing) {
    CComponent* only = Place("R", {0, 0, 40, 20});
    page.Reorder(only, true);
    EXPECT_EQ(page.components.front(), only);
    CComponent* second = Place("R", {0, 0, 40, 20});
    CComponent* third = Place("R", {0, 0, 40, 20});
    int steps = page.journal.StepCount();
    page.Reorder(third, true);
    EXPECT_EQ(std::vector<CComponent*>(page.components.begin(), page.components.end()),
              (std::vector<CComponent*>{third, only, second}));
    page.Reorder(third, false);
    EXPECT_EQ(std::vector<CComponent*>(page.components.begin(), page.components.end()),
              (std::vector<CComponent*>{only, second, third}));
    EXPECT_EQ(page.journal.StepCount(), steps);
    EXPECT_FALSE(diagram.modified);
    CPage otherPage(&diagram);
    CComponent stranger(&otherPage);
    EXPECT_DEATH(page.Reorder(&stranger, true), "ERR431");
}

} // namespace
