/*
 * Holds the working values of the document properties dialog between the diagram and its edit
 * texts. OnInitDialog copies the diagram in, and OnFontChosen changes only the dialog's own font
 * values. OnOK checks every text before it writes anything back, so a refusal leaves the diagram
 * untouched.
 */
#include "editor/documentdialog.h"

#include "editor/dialogfields.h"
#include "model/diagram.h"
#include "model/messages.h"

#include <climits>

void CDocumentDialog::OnInitDialog() {
    m_name = m_diagram->name;
    m_width = m_diagram->width;
    m_height = m_diagram->height;
    m_fontSize = m_diagram->fontsize;
    m_fontName = m_diagram->fontname;
    heightText = FormatText("%d", m_height);
    widthText = FormatText("%d", m_width);
    nameText = m_name;
}

std::string CDocumentDialog::FontLabel(int pixelsPerInch) const {
    // Pixels become points at 72 points per inch, computed in long long so the product cannot
    // overflow. For example, 16 at 96 ppi gives 16*72/96 = 12. A pixelsPerInch of zero or less
    // gives 0 instead of dividing.
    long long points =
        pixelsPerInch > 0 ? static_cast<long long>(m_fontSize) * 72 / pixelsPerInch : 0;
    return FormatText("%dpt (%s %lld)", m_fontSize, m_fontName.c_str(), points);
}

void CDocumentDialog::OnFontChosen(int height, const std::string& faceName) {
    // Keeps the magnitude of the chooser's height, so -16 becomes 16. INT_MIN has no positive int,
    // so it is held at INT_MAX.
    m_fontSize = height == INT_MIN ? INT_MAX : (height < 0 ? -height : height);
    m_fontName = faceName;
}

bool CDocumentDialog::OnOK(MessageSink& messages) {
    failedControl = 0;
    int height = 0;
    int width = 0;
    if (!ReadSizeFields(widthText, heightText, IDC_WIDTH, IDC_HEIGHT, width, height, failedControl,
                        messages)) {
        return false;
    }
    if (!CheckStorableField(nameText, "document name", messages)) {
        failedControl = IDC_NAME;
        return false;
    }
    if (!CheckStorableField(m_fontName, "font name", messages)) {
        failedControl = IDC_MODIFY_FONT;
        return false;
    }
    m_height = height;
    m_width = width;
    m_name = nameText;
    // The diagram gets at least 100 on each axis, while m_width and m_height keep the typed
    // values.
    m_diagram->width = m_width < 100 ? 100 : m_width;
    m_diagram->height = m_height < 100 ? 100 : m_height;
    m_diagram->SetName(m_name);
    m_diagram->SetFontName(m_fontName);
    m_diagram->fontsize = m_fontSize;
    return true;
}
