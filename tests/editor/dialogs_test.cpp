/*
 * Drives the property dialogs directly, with no host script. Each test builds a dialog on a model
 * object and calls OnInitDialog to fill its text fields. It then edits those fields and calls OnOK
 * with the fixture's FakeHost as the message sink. A true result writes the values, and the tests
 * check through Steps that it records one journal step. A false result leaves the page dump and
 * step count unchanged, names the refused control in failedControl and shows one message per
 * dialog.
 */
#include "editor/editorfixture.h"

#include <string>
#include <vector>

namespace {

using Dialogs = EditorTest;

// Orientation is stored as a count of quarter turns and shown in degrees: 1 shows as "90", and
// typed "180" gives 180 / 90 = 2.
TEST_F(Dialogs, ComponentDialogShowsAndWritesTheComponent) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->orientation = 1;
    box->title_side = SIDE_RIGHT;
    box->in_v_align = VALIGN_BOTTOM;
    CComponentDialog dialog(box);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Caption(), "Component properties (R)");
    EXPECT_EQ(dialog.m_orientation, "90");
    EXPECT_EQ(
        CComponentDialog::FindItem(CComponentDialog::OrientationItems(), dialog.m_orientation), 1);
    EXPECT_EQ(CComponentDialog::OrientationItems()[1], "90\xB0");
    EXPECT_EQ(dialog.m_titleSide, "right");
    EXPECT_EQ(dialog.m_inVAlign, "bottom");
    EXPECT_EQ(dialog.m_titleAlign, "center");

    // OK without a change still records one step.
    int steps = Steps();
    EXPECT_TRUE(dialog.OnOK(host));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(box->orientation, 1);

    // Typed "180" turns the component to orientation 2; the words and flags go in too.
    dialog.m_orientation = "180";
    dialog.m_title = "U1";
    dialog.m_titleAlign = "left";
    dialog.m_inHAlign = "right";
    dialog.m_noTitle = 1;
    EXPECT_TRUE(dialog.OnOK(host));
    EXPECT_EQ(box->orientation, 2);
    EXPECT_EQ(box->outerText, "U1");
    EXPECT_EQ(box->title_align, HALIGN_LEFT);
    EXPECT_EQ(box->in_h_align, HALIGN_RIGHT);
    EXPECT_EQ(box->NoTitle, 1);
    EXPECT_TRUE(host.messages.empty());
}

// A 100 by 50 box turned to 270 becomes 50 by 100, and its pin on the right edge at (100, 20) is
// expected at (30, 100). A single Undo must bring back the box and both pins exactly, as the page
// dump shows.
TEST_F(Dialogs, TurningInTheComponentDialogIsUndoneWithItsPins) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->AddPin(100, 20);
    box->AddPin(30, 0);
    std::string before = Dump();
    CComponentDialog dialog(box);
    dialog.OnInitDialog();
    dialog.m_orientation = "270\xB0";
    ASSERT_TRUE(dialog.OnOK(host));
    EXPECT_EQ(box->pos, (CRect{0, 0, 50, 100}));
    EXPECT_EQ(box->pins.front()->pos, (CPoint{30, 100}));
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
}

// Each case gets a fresh dialog and a cleared host, so every refusal is checked alone: OnOK
// returns false, names the control whose text failed and shows exactly one message.
TEST_F(Dialogs, ComponentDialogRefusesWhatCannotBeApplied) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    struct Case {
        const char* field;
        std::string value;
        int control;
    } cases[] = {
        {"orientation", "360", CComponentDialog::IDC_ORIENTATION},
        {"orientation", "-90", CComponentDialog::IDC_ORIENTATION},
        {"orientation", "ninety", CComponentDialog::IDC_ORIENTATION},
        {"orientation", "", CComponentDialog::IDC_ORIENTATION},
        {"titleSide", "middle", CComponentDialog::IDC_TITLE_SIDE},
        {"inVAlign", "left", CComponentDialog::IDC_IN_V_ALIGN},
        {"title", "say \"hi\"", CComponentDialog::IDC_TITLE},
        {"innerText", "\"", CComponentDialog::IDC_INNER_TEXT},
    };
    std::string before = Dump();
    int steps = Steps();
    for (const Case& c : cases) {
        CComponentDialog dialog(box);
        dialog.OnInitDialog();
        // The conditional picks which text field receives the bad value; any field name not listed
        // falls through to m_innerText.
        std::string field = c.field;
        (field == "orientation" ? dialog.m_orientation
         : field == "titleSide" ? dialog.m_titleSide
         : field == "inVAlign"  ? dialog.m_inVAlign
         : field == "title"     ? dialog.m_title
                                : dialog.m_innerText) = c.value;
        host.Clear();
        EXPECT_FALSE(dialog.OnOK(host)) << c.value;
        EXPECT_EQ(dialog.failedControl, c.control) << c.value;
        EXPECT_EQ(host.messages.size(), 1u) << c.value;
    }
    // Only the last case's message survives the per-case Clear, so this checks the inner-text
    // wording.
    EXPECT_EQ(host.messages[0],
              "The inner text cannot contain a double quote (\"): documents store texts "
              "between double quotes.");
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);
    // steps is reused here as the output of ParseOrientationDegrees. Surrounding spaces and the
    // suffix that OrientationItems puts after the number are accepted, and 359 passes while 360
    // was refused above.
    EXPECT_TRUE(ParseOrientationDegrees(" 359\xB0 ", steps));
    EXPECT_EQ(steps, 359);
}

// A refused OnOK records nothing, so a failed attempt followed by a successful one adds exactly
// one step, and undoing it returns the outer text to empty.
TEST_F(Dialogs, PinDialogRecordsThePinOnce) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* pin = box->AddPin(0, 10);
    pin->innerText = "in";
    CPinDialog dialog(pin);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_innerText, "in");
    int steps = Steps();
    dialog.m_outerText = "a\"b";
    EXPECT_FALSE(dialog.OnOK(host));
    EXPECT_EQ(dialog.failedControl, CPinDialog::IDC_OUTER_TEXT);
    EXPECT_EQ(Steps(), steps);
    dialog.m_outerText = "VCC";
    EXPECT_TRUE(dialog.OnOK(host));
    EXPECT_EQ(pin->outerText, "VCC");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(std::string(page->journal.StepText(0)).find("<log id=2>"), 0u);
    ctrl.Undo();
    EXPECT_EQ(pin->outerText, "");
}

// The same text goes into both the page and the document width dialogs. Accepted values below 100
// become 100, except that the page keeps 0. Text that is not an integer, is past int range or is
// above 100000000 is refused. For example "50" gives 100 for both, while "0" gives 0 for the page
// and 100 for the document.
TEST_F(Dialogs, PageAndDocumentSizes) {
    struct Case {
        const char* text;
        bool accepted;
        int pageSize;
        int documentSize;
    } cases[] = {
        {"50", true, 100, 100},     {"0", true, 0, 100},
        {" 150 ", true, 150, 150},  {"-5", true, 100, 100},
        {"abc", false, 0, 0},       {"12x", false, 0, 0},
        {"", false, 0, 0},          {"99999999999", false, 0, 0},
        {"100000001", false, 0, 0}, {"100000000", true, 100000000, 100000000},
    };
    // Widths are reset each round, so both dialogs start from "0" and "2100" and a refusal shows
    // up as no change.
    for (const Case& c : cases) {
        page->width = 0;
        diagram.width = 2100;
        host.Clear();
        CPageDialog pageDialog(page);
        pageDialog.OnInitDialog();
        EXPECT_EQ(pageDialog.widthText, "0");
        pageDialog.widthText = c.text;
        EXPECT_EQ(pageDialog.OnOK(host), c.accepted) << c.text;
        CDocumentDialog documentDialog(&diagram);
        documentDialog.OnInitDialog();
        EXPECT_EQ(documentDialog.widthText, "2100");
        documentDialog.widthText = c.text;
        EXPECT_EQ(documentDialog.OnOK(host), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(page->width, c.pageSize) << c.text;
            EXPECT_EQ(diagram.width, c.documentSize) << c.text;
            EXPECT_TRUE(host.messages.empty());
        } else {
            EXPECT_EQ(page->width, 0) << c.text;
            EXPECT_EQ(diagram.width, 2100) << c.text;
            EXPECT_EQ(pageDialog.failedControl, CPageDialog::IDC_WIDTH);
            EXPECT_EQ(documentDialog.failedControl, CDocumentDialog::IDC_WIDTH);
            EXPECT_EQ(host.messages.size(), 2u);
        }
    }
    // The last case is accepted, so its round ended with no messages.
    EXPECT_EQ(host.messages.size(), 0u);
    // Both the height and the name are bad, but only the height is reported. The checks stop at
    // the first failure, and height comes before name.
    CPageDialog named(page);
    named.OnInitDialog();
    named.heightText = "x";
    named.nameText = "\"";
    EXPECT_FALSE(named.OnOK(host));
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Please enter an integer."}));
    EXPECT_EQ(named.failedControl, CPageDialog::IDC_HEIGHT);
    named.heightText = "0";
    EXPECT_FALSE(named.OnOK(host));
    EXPECT_EQ(named.failedControl, CPageDialog::IDC_NAME);
    EXPECT_EQ(page->name, "Page 1");
}

// The number after the face name in the label matches size times 72 over the given dots per inch:
// 12 * 72 / 96 = 9 and 16 * 72 / 96 = 12. The chooser height is the negated point size, and a
// chosen height of -16 is taken as 16 points.
TEST_F(Dialogs, DocumentFont) {
    diagram.fontsize = 12;
    diagram.fontname = "Arial";
    CDocumentDialog dialog(&diagram);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.FontLabel(96), "12pt (Arial 9)");
    EXPECT_EQ(dialog.FontChooserHeight(), -12);
    dialog.nameText = "typed";
    dialog.OnFontChosen(-16, "Courier");
    EXPECT_EQ(dialog.m_fontSize, 16);
    EXPECT_EQ(dialog.nameText, "typed");
    EXPECT_EQ(dialog.FontLabel(96), "16pt (Courier 12)");
    ASSERT_TRUE(dialog.OnOK(host));
    EXPECT_EQ(diagram.fontsize, 16);
    EXPECT_EQ(diagram.fontname, "Courier");
    EXPECT_EQ(diagram.name, "typed");
    // A face name holding a double quote is refused at OK, leaving the face stored by the earlier
    // OK.
    dialog.OnFontChosen(20, "Bad\"Face");
    EXPECT_FALSE(dialog.OnOK(host));
    EXPECT_EQ(diagram.fontname, "Courier");
}

} // namespace
