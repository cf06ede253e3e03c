/*
 * Routes every message to one sink. A thread's own sink, set by ScopedThreadMessageSink, comes
 * before the process-wide atomic sink, which falls back to a stderr writer.
 */
#include "model/messages.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

class StderrSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
        // Adds a newline only when the text lacks one, so an empty text prints as one blank line.
        if (text.empty() || text.back() != '\n') {
            std::fputc('\n', stderr);
        }
    }
};

StderrSink stderrSink;
std::atomic<MessageSink*> currentSink{&stderrSink};
thread_local MessageSink* threadSink = nullptr;

} // namespace

MessageSink* SetMessageSink(MessageSink* sink) {
    // A null sink restores the stderr writer, so the current sink is never null.
    return currentSink.exchange(sink != nullptr ? sink : &stderrSink);
}

MessageSink* CurrentMessageSink() {
    return currentSink;
}

void ShowMessage(const std::string& text) {
    MessageSink* sink = threadSink != nullptr ? threadSink : currentSink.load();
    sink->ShowMessage(text);
}

ScopedThreadMessageSink::ScopedThreadMessageSink(MessageSink* sink) : previous(threadSink) {
    threadSink = sink;
}

ScopedThreadMessageSink::~ScopedThreadMessageSink() {
    threadSink = previous;
}

std::string FormatText(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    // vsnprintf reports the full length. At 300 characters the buffer held only 255, so the string
    // is sized to 300 and formatted again from the copy, as the first argument list is spent. Size
    // plus one leaves room for the terminator.
    if (static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

MessageRecorder::MessageRecorder() : previous(SetMessageSink(this)) {}

MessageRecorder::~MessageRecorder() {
    SetMessageSink(previous);
}

void MessageRecorder::ShowMessage(const std::string& text) {
    messages.push_back(text);
}
