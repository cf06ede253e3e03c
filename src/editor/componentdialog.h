#pragma once

#include <string>
#include <vector>

class CComponent;
class MessageSink;

// The logic of the "Component properties" dialog: the members its controls show, loaded from
// the component, and OK, which checks them and writes them back as one undo step.
class CComponentDialog {
  public:
    enum ControlId {
        IDC_INNER_TEXT = 1000,
        IDC_TITLE = 1001,
        IDC_ORIENTATION = 1004,
        IDC_TITLE_ALIGN = 1007,
        IDC_TITLE_SIDE = 1008,
        IDC_REVERT_TITLE = 1017,
        IDC_REVERT_INNER = 1018,
        IDC_NO_TITLE = 1019,
        IDC_IN_H_ALIGN = 1020,
        IDC_IN_V_ALIGN = 1021,
    };

    explicit CComponentDialog(CComponent* component) : m_component(component) {}

    // "Component properties (<type name>)".
    std::string Caption() const;
    // The items of the boxes, in order. The orientation box also takes typed text; the others
    // offer only their items.
    static const std::vector<std::string>& OrientationItems();
    static const std::vector<std::string>& TitleSideItems();
    static const std::vector<std::string>& TitleAlignItems();
    static const std::vector<std::string>& InnerHAlignItems();
    static const std::vector<std::string>& InnerVAlignItems();
    // The item a box shows for a member: the first that begins with it; -1 for none.
    static int FindItem(const std::vector<std::string>& items, const std::string& text);

    // Loads the members from the component.
    void OnInitDialog();
    // Checks the members (the host has copied the controls into them). A refusal shows why,
    // names the control in failedControl and changes nothing: the dialog stays open.
    bool OnOK(MessageSink& messages);

    CComponent* m_component = nullptr;
    std::string m_innerText;
    std::string m_title;
    std::string m_orientation;
    std::string m_titleAlign;
    std::string m_titleSide;
    int m_revertTitle = 0;
    int m_revertInner = 0;
    int m_noTitle = 0;
    std::string m_inHAlign;
    std::string m_inVAlign;
    int failedControl = 0;
};

// Reads an orientation box: a whole number of degrees from 0 to 359, optionally followed by the
// degree sign (the byte 0xB0) and spaces.
bool ParseOrientationDegrees(const std::string& text, int& degrees);

inline constexpr const char* kOrientationMessage =
    "The orientation must be a whole number of degrees from 0 to 359.";
inline constexpr const char* kTurnBeyondMessage =
    "The component cannot turn there: it would reach beyond the largest page a document holds.";
