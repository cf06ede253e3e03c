/*
 * Shows a pin's inner and outer texts and, on OK, refuses a text that cannot be stored, or logs
 * the pin's change in its page's journal and then writes both texts.
 */
#include "editor/pindialog.h"

#include "editor/dialogfields.h"
#include "model/page.h"
#include "model/vertex.h"

void CPinDialog::OnInitDialog() {
    m_innerText = m_pin->innerText;
    m_outerText = m_pin->outerText;
}

bool CPinDialog::OnOK(MessageSink& messages) {
    failedControl = 0;
    if (!CheckStorableField(m_innerText, "inner text", messages)) {
        failedControl = IDC_INNER_TEXT;
        return false;
    }
    if (!CheckStorableField(m_outerText, "outer text", messages)) {
        failedControl = IDC_OUTER_TEXT;
        return false;
    }
    // Logged only once both checks pass, so a refused OK leaves no journal entry.
    m_pin->page->journal.Log(LOG_POINT_CHANGED, m_pin);
    m_pin->SetInnerText(m_innerText);
    m_pin->SetOuterText(m_outerText);
    return true;
}
