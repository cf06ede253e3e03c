/*
 * Keeps one process-wide fatal handler, starting as PrintAndAbort. FailCheck formats the failed
 * check's text and passes it to whichever handler is set at that moment.
 */
#include "model/check.h"

#include "model/messages.h"

#include <cstdio>
#include <cstdlib>

namespace {

void PrintAndAbort(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    std::abort();
}

FatalHandler fatalHandler = PrintAndAbort;

} // namespace

FatalHandler SetFatalHandler(FatalHandler handler) {
    FatalHandler previous = fatalHandler;
    // A null handler puts back the default, so fatalHandler is never null when FailCheck calls it.
    fatalHandler = handler != nullptr ? handler : PrintAndAbort;
    return previous;
}

void FailCheck(const char* code, const char* file, int line) {
    std::string text = FormatText("Assertion failed %s file %s line %d", code, file, line);
    fatalHandler(text.c_str());
    // A handler that returns must not let the broken state go on.
    std::abort();
}
