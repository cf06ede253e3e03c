#pragma once

// What every fuzz target needs: messages that go nowhere, and a check that ends the run.
#include "model/messages.h"

#include <cstdlib>
#include <string>

class SilentSink : public MessageSink {
  public:
    void ShowMessage(const std::string&) override {}
};

// A property of the input's outcome that must hold; the fuzzer reports the input otherwise.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}
