/*
 * Catches an out-of-memory exception thrown while an event is delivered: the event counts as
 * unhandled, the optional recovery runs, and the user is told that the operation stopped.
 */
#include "app/orvapplication.h"

#include "model/messages.h"

#include <new>

const char* const kOutOfMemoryMessage =
    "Not enough memory to finish the operation: it was stopped and nothing else was changed.";

OrvApplication::OrvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool OrvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        if (recovery) {
            recovery();
        }
        ShowMessage(kOutOfMemoryMessage);
        return false;
    }
}
