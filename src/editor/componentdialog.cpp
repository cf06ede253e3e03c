/*
 * Holds the data side of the component properties dialog. OnInitDialog copies the component's
 * texts, its orientation and its alignment words into string and int members, which the host shows
 * and edits. OnOK checks all of them before it writes anything back. Any refusal names the control
 * in failedControl and leaves the component untouched. On success, the component, and its pins
 * when they turn, are logged in the page's undo journal before the setters run.
 */
#include "editor/componentdialog.h"

#include "editor/dialogfields.h"
#include "editor/editlimits.h"
#include "model/component.h"
#include "model/enums.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

std::string CComponentDialog::Caption() const {
    // A component without a type shows an empty name in the caption.
    const char* typeName = m_component->type != nullptr ? m_component->type->name.c_str() : "";
    return FormatText("Component properties (%s)", typeName);
}

const std::vector<std::string>& CComponentDialog::OrientationItems() {
    // Each item ends in the byte 0xB0, which ParseOrientationDegrees accepts after the number.
    static const std::vector<std::string> items = {"0\xB0", "90\xB0", "180\xB0", "270\xB0"};
    return items;
}

const std::vector<std::string>& CComponentDialog::TitleSideItems() {
    static const std::vector<std::string> items = {"left", "top", "right", "bottom"};
    return items;
}

const std::vector<std::string>& CComponentDialog::TitleAlignItems() {
    static const std::vector<std::string> items = {"left", "center", "right"};
    return items;
}

const std::vector<std::string>& CComponentDialog::InnerHAlignItems() {
    return TitleAlignItems();
}

const std::vector<std::string>& CComponentDialog::InnerVAlignItems() {
    static const std::vector<std::string> items = {"top", "center", "bottom"};
    return items;
}

// Matches text as a prefix of each item, and the first match wins. "90" finds "90°" at index 1,
// "1" finds "180°" at index 2, and an empty text matches item 0.
int CComponentDialog::FindItem(const std::vector<std::string>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].compare(0, text.size(), text) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CComponentDialog::OnInitDialog() {
    m_innerText = m_component->innerText;
    m_title = m_component->outerText;
    // The orientation is stored in quarter turns, so 1 is shown as "90", and FindItem then matches
    // that text to the "90°" item by prefix.
    m_orientation = FormatText("%d", m_component->orientation * 90);
    m_inVAlign = VAlignToText(m_component->in_v_align);
    m_inHAlign = HAlignToText(m_component->in_h_align);
    m_titleAlign = HAlignToText(m_component->title_align);
    m_titleSide = SideToText(m_component->title_side);
    m_revertTitle = m_component->revertTitle;
    m_revertInner = m_component->revertInner;
    m_noTitle = m_component->NoTitle;
}

// Leading and trailing spaces are skipped, and a 0xB0 byte may follow the digits. Reading stops
// after four digits, so the value cannot overflow: "12345" reads 1234, which is above 359 and
// fails. " 270° " gives 270.
bool ParseOrientationDegrees(const std::string& text, int& degrees) {
    size_t i = 0;
    size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    size_t firstDigit = i;
    int value = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9' && i - firstDigit < 4) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == firstDigit || value > 359) {
        return false;
    }
    if (i < n && static_cast<unsigned char>(text[i]) == 0xB0) {
        ++i;
    }
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i != n) {
        return false;
    }
    degrees = value;
    return true;
}

bool CComponentDialog::OnOK(MessageSink& messages) {
    // Reset on each call, so a success leaves 0.
    failedControl = 0;
    auto refuse = [this](int control) {
        failedControl = control;
        return false;
    };
    // The texts are checked before the orientation and the boxes, and the first failure in that
    // order is the one reported.
    if (!CheckStorableField(m_innerText, "inner text", messages)) {
        return refuse(IDC_INNER_TEXT);
    }
    if (!CheckStorableField(m_title, "title", messages)) {
        return refuse(IDC_TITLE);
    }
    int degrees = 0;
    if (!ParseOrientationDegrees(m_orientation, degrees)) {
        messages.ShowMessage(kOrientationMessage);
        return refuse(IDC_ORIENTATION);
    }
    HAlign titleAlign = HALIGN_CENTER;
    HAlign inHAlign = HALIGN_CENTER;
    VAlign inVAlign = VALIGN_CENTER;
    Side titleSide = SIDE_TOP;
    // The boxes offer only their items; a word from elsewhere is refused, not converted.
    struct WordCheck {
        bool known;
        const char* field;
        const std::string& word;
        int control;
    };
    // All four conversions run before any of them is reported; only the first unknown word, in
    // this order, is shown.
    const WordCheck words[] = {
        {TryHAlignFromText(m_titleAlign.c_str(), titleAlign), "title align", m_titleAlign,
         IDC_TITLE_ALIGN},
        {TryHAlignFromText(m_inHAlign.c_str(), inHAlign), "h align", m_inHAlign, IDC_IN_H_ALIGN},
        {TryVAlignFromText(m_inVAlign.c_str(), inVAlign), "v align", m_inVAlign, IDC_IN_V_ALIGN},
        {TrySideFromText(m_titleSide.c_str(), titleSide), "title side", m_titleSide,
         IDC_TITLE_SIDE},
    };
    for (const WordCheck& check : words) {
        if (!check.known) {
            messages.ShowMessage(FormatText("\"%s\" is not a choice of the %s box.",
                                            check.word.c_str(), check.field));
            return refuse(check.control);
        }
    }

    CComponent& component = *m_component;
    CUndoLog& journal = component.page->journal;
    // Degrees are rounded down to quarter turns: 45 gives 0, 135 gives 1 and 359 gives 3.
    int orientation = degrees / 90;
    // Only an odd change of quarter turns, such as 0 to 1, swaps width and height. The swapped
    // rectangle keeps its top-left corner and must stay within the edit range, or nothing changes.
    // Because C++ % keeps the sign, a change of -1 gives -1 here, which is still nonzero.
    if ((orientation - component.orientation) % 2 != 0) {
        CRect turned = component.pos;
        turned.right = turned.left + component.pos.Height();
        turned.bottom = turned.top + component.pos.Width();
        if (!RectInEditRange(turned)) {
            messages.ShowMessage(kTurnBeyondMessage);
            return refuse(IDC_ORIENTATION);
        }
    }
    // Turning moves the pins, which the component's own record does not hold: then the pins
    // are recorded with it, in one step.
    bool turnsPins = orientation != component.orientation && !component.pins.empty();
    // When the component does not turn, or has no pins, its own record is the whole undo step.
    // Otherwise the component and every pin are logged inside one transaction. Either way, all
    // logging happens before any setter runs.
    if (turnsPins) {
        journal.BeginTransaction();
    }
    journal.Log(LOG_COMPONENT_CHANGED, &component);
    if (turnsPins) {
        for (const CConnectionPoint* pin : component.pins) {
            journal.Log(LOG_POINT_CHANGED, pin);
        }
        journal.EndTransaction();
    }
    component.SetInnerText(m_innerText);
    component.SetOuterText(m_title);
    component.SetOrientation(orientation);
    component.title_align = titleAlign;
    component.in_h_align = inHAlign;
    component.in_v_align = inVAlign;
    component.title_side = titleSide;
    // A checkbox member may hold any nonzero value; the component always stores 0 or 1.
    component.revertTitle = m_revertTitle != 0 ? 1 : 0;
    component.revertInner = m_revertInner != 0 ? 1 : 0;
    component.NoTitle = m_noTitle != 0 ? 1 : 0;
    return true;
}
