#pragma once

#include "app/viewoptions.h"

#include <string>
#include <vector>

class CComponentType;
class COrvDoc;
class TypeImageCache;
struct ListedFinding;

// What an editing widget needs from the application around it: the type box, the status bar,
// the shared type images, and a word that the command states may have changed.
class EditorServices {
  public:
    virtual ~EditorServices() = default;
    virtual CComponentType* CurrentComponentType() = 0;
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual TypeImageCache& Images() = 0;
    virtual void CommandStatesChanged() = 0;
    // A message to the user (a message box with an OK button).
    virtual void ShowUserMessage(const std::string& text) = 0;
    // How the windows draw and wire; the plain defaults where no application is around.
    virtual EditorViewOptions ViewOptions() const { return {}; }
    // The findings of a check of document, to list beside the report.
    virtual void ShowFindings(COrvDoc&, std::vector<ListedFinding>) {}
    // The library type that a symbol dragged from the library panel names; null when the
    // dragged data names none.
    virtual CComponentType* LibraryType(int, const std::string&) { return nullptr; }
};
