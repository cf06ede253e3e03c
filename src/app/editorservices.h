#pragma once

#include <string>

class CComponentType;
class TypeImageCache;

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
};
