// Loads arbitrary bytes as a document file with one thread and with four, the file cut into tiny
// stretches: both must give the same pages, the same text written back and the same messages.
#include "model/diagram.h"
#include "model/messages.h"
#include "model/workerpool.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/parallelload.h"
#include "persist/streams.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

class RecordingSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

const CComponentLibrary& Library() {
    static CComponentLibrary library;
    if (library.types.empty()) {
        for (const char* name : {"R", "Box"}) {
            auto type = std::make_unique<CComponentType>();
            type->name = name;
            library.typeIndex[name] = type.get();
            library.types.push_back(std::move(type));
        }
        auto pinned = std::make_unique<CComponentType>();
        pinned->name = "Resistor";
        pinned->width = 60;
        pinned->height = 20;
        pinned->fixedSize = 1;
        pinned->fixedConnection = 1;
        pinned->connectionPoints = {{0, 10}, {60, 10}};
        library.typeIndex[pinned->name] = pinned.get();
        library.types.push_back(std::move(pinned));
    }
    return library;
}

struct Outcome {
    bool loaded = false;
    size_t pages = 0;
    std::string text;
    std::vector<std::string> messages;
};

Outcome Load(const std::string& path, int threads) {
    SetWorkerThreadCount(threads);
    RecordingSink sink;
    MessageSink* previous = SetMessageSink(&sink);
    CDiagram diagram(&Library());
    Outcome outcome;
    outcome.loaded = LoadDocumentFile(diagram, path);
    outcome.pages = diagram.pages.size();
    CMemoryOutputStream out;
    if (outcome.loaded && WriteDocument(diagram, out)) {
        outcome.text.assign(out.GetData(), out.GetLength());
    }
    SetMessageSink(previous);
    outcome.messages = sink.messages;
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SetParallelLoadMinimumStretch(16);
    int fd = memfd_create("document", 0);
    if (fd < 0) {
        return 0;
    }
    if (size > 0 && ::write(fd, bytes, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    Outcome single = Load(path, 1);
    Outcome parallel = Load(path, 4);
    ::close(fd);
    if (single.loaded != parallel.loaded || single.pages != parallel.pages ||
        single.text != parallel.text || single.messages != parallel.messages) {
        std::abort();
    }
    return 0;
}
