#pragma once

#include "model/messages.h"

class QWidget;

// Messages to the user in a message box captioned with the application's name, with an OK
// button; the text exactly as given.
class MessageBoxSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override;
};

// The fatal handler of the desktop: "Assertion failed ..." in a message box captioned "Orv",
// then the process ends.
[[noreturn]] void ShowFatalAndExit(const char* text);
