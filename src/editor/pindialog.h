#pragma once

#include <string>

class CConnectionPoint;
class MessageSink;

// The logic of the "Connection Point properties" dialog: the pin's two texts.
class CPinDialog {
  public:
    enum ControlId { IDC_INNER_TEXT = 1000, IDC_OUTER_TEXT = 1001 };

    explicit CPinDialog(CConnectionPoint* pin) : m_pin(pin) {}

    void OnInitDialog();
    // Records the pin and sets both texts; a text holding a double quote is refused (the dialog
    // stays open, failedControl names the field).
    bool OnOK(MessageSink& messages);

    CConnectionPoint* m_pin = nullptr;
    std::string m_innerText;
    std::string m_outerText;
    int failedControl = 0;
};
