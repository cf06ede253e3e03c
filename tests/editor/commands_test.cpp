/*
 * Drives the editor control's commands: the context menu, property dialogs, rotation, stacking
 * order, type change, page and document properties, the connection list editor, and copy and
 * paste. The EditorTest fixture gives the control ctrl, its page and a fake host. The host records
 * calls, messages and shown menus, and plays the user's part through dialog callbacks, a chosen
 * menu item and a clipboard. Press, Click and Drag set the current objects most commands act on.
 * Steps() counts undo steps and Dump() snapshots the page, so a test can prove a command made one
 * step or that undo restored everything.
 */
#include "editor/editorfixture.h"

#include <string>
#include <vector>

namespace {

using Commands = EditorTest;

std::vector<std::string> Texts(const std::vector<MenuItem>& items) {
    std::vector<std::string> texts;
    for (const MenuItem& item : items) {
        texts.push_back(item.text);
    }
    return texts;
}

TEST_F(Commands, TheContextMenuFollowsTheLastLeftPress) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->AddPin(100, 20);
    AddWire({300, 0}, {400, 0});
    using Items = std::vector<std::string>;
    // With nothing pressed yet, the menu offers page and document items, and each item also
    // carries its command id.
    EXPECT_EQ(Texts(ctrl.ContextMenuItems()),
              (Items{"Page property", "Add page", "Document property"}));
    EXPECT_EQ(ctrl.ContextMenuItems()[1], (MenuItem{"Add page", ID_ADD_PAGE}));
    // Each press lands on one kind of object: (350,2) lies 2 units off the wire's middle, (300,0)
    // is its start vertex, (100,20) the pin and (50,25) inside the box.
    struct Case {
        CPoint press;
        Items items;
    } cases[] = {
        {{350, 2}, {"Delete segment"}},
        {{300, 0}, {"Delete vertex"}},
        {{100, 20}, {"Properties", "Delete connection point"}},
        {{50, 25}, {"Properties", "Delete component"}},
    };
    for (const Case& c : cases) {
        Click(c.press.x, c.press.y);
        // A right click anywhere shows the menu of the object pressed last.
        ctrl.OnContextMenu(C(-500, -500));
        EXPECT_EQ(Texts(host.menus.back()), c.items);
    }
    EXPECT_TRUE(host.Has("TrackPopupMenu -100,-200"));
    // The chosen item runs: the delete item deletes the selection.
    host.menuChoice = ID_DELETE_SELECTION;
    ctrl.OnContextMenu(C(0, 0));
    EXPECT_TRUE(page->components.empty());
    EXPECT_EQ(ctrl.hitComponent, nullptr);
    // An id that no command knows is reported as not handled.
    EXPECT_FALSE(ctrl.OnCommand(12345));
}

TEST_F(Commands, PropertiesOpenTheDialogOfTheCurrentObject) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* pin = box->AddPin(100, 20);
    // Each dialog callback stands in for the user: it edits a field, then accepts through OnOK as
    // the OK button would.
    host.componentDialog = [this](CComponentDialog& dialog) {
        dialog.m_title = "U7";
        return dialog.OnOK(host);
    };
    host.pinDialog = [this](CPinDialog& dialog) {
        EXPECT_EQ(dialog.m_outerText, "");
        dialog.m_outerText = "VCC";
        return dialog.OnOK(host);
    };
    ctrl.OnCommand(ID_PROPERTIES); // nothing current: nothing runs
    EXPECT_FALSE(host.Has("RunComponentDialog"));
    Click(50, 25);
    ctrl.OnCommand(ID_PROPERTIES);
    EXPECT_EQ(box->outerText, "U7");
    Click(100, 20);
    ctrl.OnCommand(ID_PROPERTIES);
    EXPECT_EQ(pin->outerText, "VCC");
    EXPECT_EQ(host.calls.back(), "Repaint");
}

// Rotating the box about (0,0) a quarter turn left maps x 0..100, y 0..50 to x 0..50, y -100..0.
// It also sets orientation 1 and records one undo step.
TEST_F(Commands, RotateTurnsTheSelectionAboutTheCurrentObject) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    int steps = Steps();
    Click(50, 25);
    ctrl.OnCommand(ID_ROTATE_LEFT);
    // About its origin corner (0, 0): a quarter turn to the left.
    EXPECT_EQ(box->pos, (CRect{0, -100, 50, 0}));
    EXPECT_EQ(box->orientation, 1);
    EXPECT_EQ(Steps(), steps + 1);

    // With a current object but nothing selected: no change, no step.
    page->ClearSelection();
    ctrl.OnCommand(ID_ROTATE_RIGHT);
    EXPECT_EQ(Steps(), steps + 1);

    // No current object: the first selected free vertex is the centre, and it stays current.
    Click(-500, -500);
    CConnection* wire = AddWire({200, 0}, {300, 0});
    wire->id1->selected = wire->id2->selected = 1;
    // Turning right about id1 at (200,0) moves id2 from (300,0) to (200,100).
    ctrl.OnCommand(ID_ROTATE_RIGHT);
    EXPECT_EQ(wire->id1->pos, (CPoint{200, 0}));
    EXPECT_EQ(wire->id2->pos, (CPoint{200, 100}));
    EXPECT_EQ(ctrl.hitPoint, wire->id1);

    // After a click on empty ground, rotation finds neither a current object nor a selected vertex
    // and only shows a message.
    Click(-500, -500);
    ctrl.OnCommand(ID_ROTATE_RIGHT);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"No selected item"}));
}

// The component list's front is the one added first. Moving the current one to back or front
// reorders the list without an undo step.
TEST_F(Commands, BringToFrontAndBackReorderTheCurrentComponent) {
    CComponent* first = AddComponent("R", {0, 0, 100, 50});
    CComponent* second = AddComponent("R", {0, 0, 100, 50});
    int steps = Steps();
    ctrl.OnCommand(ID_BRING_TO_BACK); // nothing current: nothing happens
    EXPECT_EQ(page->components.front(), first);
    Click(50, 25);
    ASSERT_EQ(ctrl.hitComponent, first);
    ctrl.OnCommand(ID_BRING_TO_BACK);
    EXPECT_EQ(page->components.front(), second);
    ctrl.OnCommand(ID_BRING_TO_FRONT);
    EXPECT_EQ(page->components.front(), first);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(diagram.IsModified() && diagram.modified);
}

// a has two pins, b none and c one. Only a changes to Resistor, taking its 60 by 20 size at a's
// origin; b and c, whose pin counts differ from a's, keep R. One message covers them, and the step
// count still grows.
TEST_F(Commands, ChangeTypeKeepsIncompatibleComponentsAndSaysSo) {
    CComponent* a = AddComponent("R", {0, 0, 100, 50});
    CComponent* b = AddComponent("R", {200, 0, 300, 50});
    CComponent* c = AddComponent("R", {400, 0, 500, 50});
    a->AddPin(0, 10);
    a->AddPin(100, 10);
    c->AddPin(0, 10);
    ctrl.OnCommand(ID_CHANGE_TYPE);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"No component selected"}));

    a->selected = b->selected = c->selected = 1;
    host.currentType = Type("Resistor");
    int steps = Steps();
    host.Clear();
    ctrl.OnCommand(ID_CHANGE_TYPE);
    EXPECT_EQ(a->type, Type("Resistor"));
    EXPECT_EQ(a->pos, (CRect{0, 0, 60, 20}));
    EXPECT_EQ(b->type, Type("R"));
    EXPECT_EQ(c->type, Type("R"));
    EXPECT_EQ(c->pins.size(), 1u);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"Cannot change type between incompatible component "
                                        "(different number of connection)\r\nSome selected "
                                        "components where not modified"}));
    EXPECT_GT(Steps(), steps);
    EXPECT_EQ(host.calls.back(), "Repaint");

    host.currentType = nullptr;
    host.Clear();
    ctrl.OnCommand(ID_CHANGE_TYPE);
    EXPECT_EQ(host.messages, (std::vector<std::string>{kNoComponentTypeMessage}));
}

TEST_F(Commands, PagesAndDocumentProperties) {
    // The dialog's "50" ends up as a page width of 100. The page rectangle is centred on the
    // origin, half of the width 100 and half of a height of 2970 on each side.
    host.pageDialog = [this](CPageDialog& dialog) {
        dialog.widthText = "50";
        return dialog.OnOK(host);
    };
    ctrl.OnCommand(ID_PAGE_PROPERTIES);
    EXPECT_EQ(page->width, 100);
    EXPECT_TRUE(diagram.modified);
    EXPECT_EQ(ctrl.pageRect, (CRect{-50, -1485, 50, 1485}));
    EXPECT_TRUE(host.Has("UpdateAllViews"));

    diagram.modified = 0;
    host.Clear();
    // A dialog that returns false is a cancel: nothing is marked modified and no view update runs.
    host.documentDialog = [](CDocumentDialog&) { return false; };
    ctrl.OnCommand(ID_DOCUMENT_PROPERTIES);
    EXPECT_FALSE(diagram.modified);
    EXPECT_FALSE(host.Has("UpdateAllViews"));

    // Add page shows the new page; deleting it shows the first page again.
    ctrl.OnCommand(ID_DELETE_PAGE); // the only page stays
    EXPECT_EQ(diagram.pages.size(), 1u);
    CPage* second = diagram.AddPage();
    ctrl.OnCommand(ID_ADD_PAGE);
    ASSERT_EQ(diagram.pages.size(), 3u);
    EXPECT_EQ(ctrl.page, diagram.pages.back());
    EXPECT_EQ(ctrl.page->name, "Page 3");
    EXPECT_TRUE(diagram.modified);
    // Deleting the page on show returns the view to the first page and keeps the deleted one for
    // RestoreDeletedPage.
    ctrl.AttachPage(second);
    ctrl.OnCommand(ID_DELETE_PAGE);
    EXPECT_EQ(ctrl.page, page);
    EXPECT_EQ(diagram.pages.size(), 2u);
    EXPECT_EQ(diagram.RestoreDeletedPage(), second);
}

TEST_F(Commands, EditConnectionsRunsTheEditorAndForgetsTheCurrentObjects) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    Click(50, 25);
    host.connectionListEditor = [this](CConnectionListEditor& editor) {
        EXPECT_EQ(editor.m_ctrl, &ctrl);
        // The appended header addresses component id 1, the box, and the line after it adds one
        // pin. So the box takes outer text U1 and its first pin.
        editor.text += "[\"in\" \"U1\" 1]\r\n\"a\" \"b\"\r\n";
        return editor.OnOK(host);
    };
    ctrl.OnCommand(ID_EDIT_CONNECTIONS);
    EXPECT_EQ(box->outerText, "U1");
    EXPECT_EQ(box->pins.size(), 1u);
    EXPECT_EQ(ctrl.hitComponent, nullptr);
}

TEST_F(Commands, CopyAndPasteDoubleTheSelectionInPlaceAsOneStep) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* pin = box->AddPin(100, 20);
    CVertex* end = page->AddVertex({200, 20});
    page->AddConnection(pin, end);
    AddComponent("R", {500, 0, 600, 50});
    box->selected = pin->selected = end->selected = page->connections.front()->selected = 1;
    ctrl.OnCopy();
    std::string before = Dump();
    int steps = Steps();
    ctrl.OnPaste();
    ASSERT_EQ(page->components.size(), 3u);
    CComponent* pasted = page->components.back();
    // The copy lands on the original's place and takes the selection from it. Its wire doubles the
    // connection count to 2.
    EXPECT_EQ(pasted->pos, box->pos);
    EXPECT_TRUE(pasted->selected);
    EXPECT_FALSE(box->selected);
    EXPECT_EQ(page->connections.size(), 2u);
    EXPECT_EQ(Steps(), steps + 1);
    page->CheckIntegrity();
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
}

// Three failing pastes: text that is not XML, a page naming the unknown type "Nothing", and a
// clipboard that will not open. None of them changes the page or the step count.
TEST_F(Commands, BadClipboardsChangeNothing) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->selected = 1;
    std::string before = Dump();
    int steps = Steps();
    host.clipboard = "not a page";
    ctrl.OnPaste();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), "Not conformant xml file or IO error\n");
    // The failed paste still clears the selection. Since Dump equals before, Dump does not record
    // selection.
    EXPECT_FALSE(box->selected);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);

    host.Clear();
    host.clipboard = "<Page><Components><Component type=\"Nothing\" pos=\"(0,0,1,1)\"/>"
                     "</Components></Page>\r\n";
    ctrl.OnPaste();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("The text cannot be pasted: ", 0), 0u);
    EXPECT_EQ(Dump(), before);

    host.Clear();
    // With the clipboard closed, copy leaves its old text and paste changes nothing, each with its
    // own message.
    host.clipboardWorks = false;
    host.clipboard = "kept";
    box->selected = 1;
    ctrl.OnCopy();
    ctrl.OnPaste();
    EXPECT_EQ(host.clipboard, "kept");
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{"The clipboard cannot be opened: nothing was copied.",
                                        "The clipboard cannot be opened: nothing was pasted."}));
    EXPECT_TRUE(box->selected);
    EXPECT_EQ(Steps(), steps);
}

// Undo, paste and a merged bend each remove an object that a current pointer named, and the
// pointer must be cleared with it.
TEST_F(Commands, TheCurrentObjectsNeverOutliveWhatTheyName) {
    AddWire({0, 0}, {100, 0});
    Drag({300, 300}, {400, 300});
    ASSERT_NE(ctrl.hitPoint, nullptr);
    ctrl.Undo();
    EXPECT_EQ(ctrl.hitPoint, nullptr);

    Click(50, 0);
    ASSERT_NE(ctrl.hitConnection, nullptr);
    host.clipboard = "<Page/>\r\n";
    ctrl.OnPaste();
    EXPECT_EQ(ctrl.hitConnection, nullptr);

    // Dropping a pulled-out bend back onto its neighbour removes the connection pressed.
    Press(50, 0);
    Move(50, 50);
    Move(0, 0);
    Release();
    EXPECT_EQ(ctrl.hitConnection, nullptr);
    EXPECT_EQ(page->connections.size(), 1u);
    // A context menu after the merge must not reach the removed connection, and CheckIntegrity
    // then tests the page's links.
    ctrl.OnContextMenu(C(0, 0));
    page->CheckIntegrity();
}

} // namespace
