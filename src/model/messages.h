#pragma once

#include <string>
#include <vector>

// Where texts meant for the user go: a message box in the editor, stderr in the command-line
// tool, a recorder in tests. Texts are passed exactly as the system defines them.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;
};

// The sink that ShowMessage uses; the previous one is returned so callers can restore it.
MessageSink* SetMessageSink(MessageSink* sink);
MessageSink* CurrentMessageSink();

// Shows one message to the user through the calling thread's sink when it has one, otherwise
// through the current sink (stderr when none is set).
void ShowMessage(const std::string& text);

// Gives the calling thread its own sink while it lives: work done on other threads keeps its
// messages until the thread that asked for the work decides what the user sees.
class ScopedThreadMessageSink {
  public:
    explicit ScopedThreadMessageSink(MessageSink* sink);
    ~ScopedThreadMessageSink();
    ScopedThreadMessageSink(const ScopedThreadMessageSink&) = delete;
    ScopedThreadMessageSink& operator=(const ScopedThreadMessageSink&) = delete;

  private:
    MessageSink* previous;
};

// Keeps every message in order without installing itself anywhere.
class MessageCollector : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

// printf-style formatting into a string that grows as needed: nothing is ever cut off.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs itself as the message sink for its lifetime and keeps every message in order.
class MessageRecorder : public MessageSink {
  public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void ShowMessage(const std::string& text) override;
    const std::vector<std::string>& Messages() const { return messages; }
    void Clear() { messages.clear(); }

  private:
    MessageSink* previous;
    std::vector<std::string> messages;
};
