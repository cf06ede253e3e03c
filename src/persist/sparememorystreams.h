#pragma once

#include "persist/streams.h"

#include <memory>
#include <mutex>
#include <vector>

// Memory streams for the pages made ahead of their writer: a page's bytes go into one taken
// here, and it is given back once written, so that page after page reuses the same few blocks
// instead of asking the system for fresh memory and touching every byte of it anew. Taken and
// given back from any thread.
class CSpareMemoryStreams {
  public:
    // An empty stream, with the room of one given back when there is one.
    std::unique_ptr<CMemoryOutputStream> Take();
    void GiveBack(std::unique_ptr<CMemoryOutputStream> stream);

  private:
    std::mutex guard;
    std::vector<std::unique_ptr<CMemoryOutputStream>> spare;
};
