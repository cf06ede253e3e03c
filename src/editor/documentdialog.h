#pragma once

#include <string>

class CDiagram;
class MessageSink;

// The logic of the "Document properties" dialog: the document's name, size and font. Not
// journalled: the caller marks the diagram modified.
class CDocumentDialog {
  public:
    enum ControlId {
        IDC_NAME = 1014,
        IDC_WIDTH = 1015,
        IDC_HEIGHT = 1016,
        IDC_MODIFY_FONT = 1022,
        IDC_FONT_LABEL = 1023,
    };

    explicit CDocumentDialog(CDiagram* diagram) : m_diagram(diagram) {}

    // Loads the members from the diagram and puts them into the control texts.
    void OnInitDialog();
    // The font label, "%dpt (%s %d)": the size, the face and the size in points on a display
    // of pixelsPerInch.
    std::string FontLabel(int pixelsPerInch) const;
    // The starting point of the font chooser: character height -m_fontSize.
    int FontChooserHeight() const { return -m_fontSize; }
    // The font chooser closed with OK: its height (a character height, negative) and face. The
    // edit fields keep what the user typed.
    void OnFontChosen(int height, const std::string& faceName);
    // Reads the control texts in the order height, width, name; refusals as in the page
    // dialog, and a face name with a double quote is refused too. Sizes below 100 become 100.
    bool OnOK(MessageSink& messages);

    CDiagram* m_diagram = nullptr;
    int m_fontSize = 0;
    std::string m_fontName;
    int m_height = 0;
    int m_width = 0;
    std::string m_name;
    std::string heightText;
    std::string widthText;
    std::string nameText;
    int failedControl = 0;
};
