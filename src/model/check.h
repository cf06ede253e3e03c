#pragma once

// Internal consistency checks guard states that no input can produce. A failed check formats
// "Assertion failed <code> file <path> line <n>" and hands it to the fatal handler, which
// shows it and ends the process.
using FatalHandler = void (*)(const char* text);

// Replaces the fatal handler (the editor shows a message box); returns the previous one.
// The default prints to stderr and aborts.
FatalHandler SetFatalHandler(FatalHandler handler);

[[noreturn]] void FailCheck(const char* code, const char* file, int line);

#define ORV_CHECK(condition, code)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            FailCheck(code, __FILE__, __LINE__);                                                   \
        }                                                                                          \
    } while (false)
