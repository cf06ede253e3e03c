/*
 * Copies a page's name and size into the dialog's field texts and, on OK, checks those texts and
 * writes them back to the page.
 */
#include "editor/pagedialog.h"

#include "editor/dialogfields.h"
#include "model/messages.h"
#include "model/page.h"

void CPageDialog::OnInitDialog() {
    m_name = m_page->name;
    m_width = m_page->width;
    m_height = m_page->height;
    heightText = FormatText("%d", m_height);
    widthText = FormatText("%d", m_width);
    nameText = m_name;
}

bool CPageDialog::OnOK(MessageSink& messages) {
    failedControl = 0;
    int height = 0;
    int width = 0;
    if (!ReadSizeFields(widthText, heightText, IDC_WIDTH, IDC_HEIGHT, width, height, failedControl,
                        messages)) {
        return false;
    }
    if (!CheckStorableField(nameText, "page name", messages)) {
        failedControl = IDC_NAME;
        return false;
    }
    // Members and page change only after every check has passed, so a refused OK leaves both as
    // they were.
    m_height = height;
    m_width = width;
    m_name = nameText;
    // 0 means the document's size; any other size is at least 100.
    auto raised = [](int size) { return size != 0 && size < 100 ? 100 : size; };
    // E.g. 50 and -5 both become 100, while 0 and 150 stay as they are.
    m_page->width = raised(m_width);
    m_page->height = raised(m_height);
    m_page->SetName(m_name);
    return true;
}
