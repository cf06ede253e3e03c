#pragma once

#include <string>

class CPage;
class MessageSink;

// The logic of the "Page properties" dialog: the page's name and its own size (0 takes the
// document's). Not journalled: the caller marks the diagram modified.
class CPageDialog {
  public:
    enum ControlId { IDC_NAME = 1011, IDC_HEIGHT = 1012, IDC_WIDTH = 1013 };

    explicit CPageDialog(CPage* page) : m_page(page) {}

    // Loads the members from the page and puts them into the control texts.
    void OnInitDialog();
    // Reads the control texts into the members in the order height, width, name; a field that
    // is not an integer gives kIntegerMessage, a size beyond a document's or a name with a
    // double quote its own message, and the dialog stays open with failedControl to select.
    // Then writes the page: a size of 0 stays 0, one below 100 becomes 100.
    bool OnOK(MessageSink& messages);

    CPage* m_page = nullptr;
    int m_height = 0;
    int m_width = 0;
    std::string m_name;
    // What the edit fields show.
    std::string heightText;
    std::string widthText;
    std::string nameText;
    int failedControl = 0;
};
