#pragma once

#include <QApplication>

#include <functional>

// The editor's application object. Running out of memory in the middle of an event (an edit, a
// paint, a command) ends only what that event was doing: the user is told, the given recovery
// puts the open documents back in a state where editing goes on, and every other document and
// file stays as it was instead of the whole process ending.
class OrvApplication : public QApplication {
  public:
    OrvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void SetOutOfMemoryRecovery(std::function<void()> recover) { recovery = std::move(recover); }

  private:
    std::function<void()> recovery;
};

// The message shown when an operation has been stopped for want of memory.
extern const char* const kOutOfMemoryMessage;
