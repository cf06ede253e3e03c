/*
 * Drives the editor control's keyboard handling through the fixture. host.shift and host.ctrl
 * stand for the held modifiers, and ctrl.OnKey takes the key. Each test then checks positions, the
 * undo step count from Steps(), the host's call log and Dump() snapshots. Arrows move or resize
 * the selection, Delete removes it, and Page Up, Page Down and Ctrl with keypad plus or minus
 * zoom. Editing keys and commands do nothing while a drag holds the journal's transaction.
 */
#include "editor/editorfixture.h"

#include <string>
#include <vector>

namespace {

using Keys = EditorTest;

TEST_F(Keys, ArrowsMoveOrResizeTheSelectionOneGridStep) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* right = box->AddPin(100, 20);
    CVertex* vertex = page->AddVertex({300, 300});
    page->AddConnection(vertex, right);
    // The vertex joins the selection to show that whole moves carry it, while Shift and Ctrl
    // resizes leave it where it is.
    box->selected = vertex->selected = 1;
    std::string before = Dump();
    int steps = Steps();
    struct Case {
        int key;
        bool shift;
        bool ctrl;
        CRect box;
        CPoint vertex;
    } cases[] = {
        {VK_RIGHT, false, false, {5, 0, 105, 50}, {305, 300}},
        {VK_UP, false, false, {5, -5, 105, 45}, {305, 295}},
        {VK_RIGHT, true, false, {5, -5, 110, 45}, {305, 295}},  // Shift: right edge
        {VK_DOWN, true, false, {5, -5, 110, 50}, {305, 295}},   // Shift: bottom edge
        {VK_RIGHT, false, true, {10, -5, 110, 50}, {305, 295}}, // Ctrl: left edge
        {VK_LEFT, false, true, {5, -5, 110, 50}, {305, 295}},
    };
    // Cases run in order on the same objects, each starting from the previous result. Right moves
    // the box from {0,0,100,50} to {5,0,105,50}, Shift+Right then moves only the right edge from
    // 105 to 110, and Ctrl+Right only the left edge from 5 to 10.
    for (const Case& c : cases) {
        host.shift = c.shift;
        host.ctrl = c.ctrl;
        ctrl.OnKey(c.key);
        EXPECT_EQ(box->pos, c.box) << c.key << c.shift << c.ctrl;
        EXPECT_EQ(vertex->pos, c.vertex) << c.key << c.shift << c.ctrl;
    }
    // The pin on the right edge follows it.
    EXPECT_EQ(right->GetAbsPos(), (CPoint{110, 15}));
    // Each key makes one undo step and one repaint. The right pin ends at {110,15}: it took the Up
    // move's -5 and followed the right edge, but the bottom-edge resize left it alone.
    EXPECT_EQ(Steps(), steps + 6);
    EXPECT_EQ(host.Count("Repaint"), 6);
    for (int i = 0; i < 6; ++i) {
        ctrl.Undo();
    }
    EXPECT_EQ(Dump(), before);

    // With nothing selected an arrow still makes an (empty) undo step.
    page->ClearSelection();
    host.shift = host.ctrl = false;
    ctrl.OnKey(VK_LEFT);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Dump(), before);
}

TEST_F(Keys, DeleteRemovesTheSelectionAndForgetsTheCurrentObjects) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    AddWire({200, 0}, {300, 0});
    Click(50, 25);
    ASSERT_EQ(ctrl.hitComponent, box);
    ctrl.OnKey(VK_DELETE);
    EXPECT_TRUE(page->components.empty());
    EXPECT_EQ(page->connections.size(), 1u);
    // Delete must clear hitComponent, which would otherwise still point at the removed box.
    EXPECT_EQ(ctrl.hitComponent, nullptr);
    EXPECT_EQ(host.calls.back(), "Repaint");
}

TEST_F(Keys, ZoomKeysCentreOnThePointerFirst) {
    diagram.fontname = "Arial";
    host.cursor = {500, 400};
    // The pointer at {500,400} is {100,100} from the middle at scale 1, so that becomes the new
    // centre, and the pointer is put back at the window's middle {400,300}.
    ctrl.OnKey(VK_PRIOR);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.5);
    EXPECT_DOUBLE_EQ(ctrl.centreX, 100);
    EXPECT_DOUBLE_EQ(ctrl.centreY, 100);
    EXPECT_EQ(host.cursor, (CPoint{400, 300}));
    EXPECT_TRUE(host.Has("RecreateFont Arial -18"));
    ctrl.OnKey(VK_SPACE);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.5);

    // Keypad plus and minus only with Ctrl.
    host.Clear();
    ctrl.OnKey(VK_ADD);
    ctrl.OnKey(VK_SUBTRACT);
    ctrl.OnKey('A');
    EXPECT_TRUE(host.calls.empty());
    host.ctrl = true;
    ctrl.OnKey(VK_SUBTRACT);
    // Ctrl+minus multiplies the scale by 0.75 and Ctrl+plus by 1.5, so 1.5 gives 1.125 and then
    // 1.6875, and Page Down gives 1.265625.
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.125);
    ctrl.OnKey(VK_ADD);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.6875);
    host.ctrl = false;
    ctrl.OnKey(VK_NEXT);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.265625);
}

TEST_F(Keys, EditingKeysAndCommandsWaitWhileADragHoldsItsTransaction) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->selected = 1;
    Press(-200, 0);
    Move(-100, 0);
    ASSERT_TRUE(page->journal.inTransaction);
    std::string during = Dump();
    host.menuChoice = ID_DELETE_SELECTION;
    // Every one of these entries is swallowed while the drag owns the transaction; Dump() proves
    // that none of them changed the page.
    ctrl.OnKey(VK_LEFT);
    ctrl.OnKey(VK_DELETE);
    ctrl.OnContextMenu(C(0, 0));
    for (int command : {ID_DELETE_SELECTION, ID_ROTATE_LEFT, ID_CHANGE_TYPE, ID_ADD_PAGE,
                        ID_DELETE_PAGE, ID_EDIT_CONNECTIONS}) {
        ctrl.OnCommand(command);
    }
    ctrl.OnPaste();
    ctrl.Undo();
    EXPECT_EQ(Dump(), during);
    EXPECT_EQ(diagram.pages.size(), 1u);
    Release();
    page->CheckIntegrity();
    EXPECT_EQ(page->connections.size(), 1u);
}

} // namespace
