// Loads arbitrary bytes as a document file with one thread and with four, the file cut into tiny
// stretches: both must give the same pages, the same text written back and the same messages.
// With four threads, saving and checking while reading must succeed only where loading does,
// silently, with the text and the check counters of the loaded document.
#include "model/diagram.h"
#include "model/documentcheck.h"
#include "model/messages.h"
#include "model/pagecheck.h"
#include "model/workerpool.h"
#include "persist/checkwhilereading.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/documenttextwork.h"
#include "persist/parallelload.h"
#include "persist/streams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Keeps every message in order, so the single-thread and four-thread loads can be compared message
// for message.
class RecordingSink : public MessageSink {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

const CComponentLibrary& Library() {
    static CComponentLibrary library;
    // Built on the first call only: "R" and "Box" with default fields, and "Resistor" of fixed
    // size 60 by 20 with pins at (0,10) and (60,10). Each type is entered in typeIndex by name as
    // well as in types.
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
    std::string report; // the check's counters
    std::vector<std::string> messages;
};

Outcome Load(const std::string& path, int threads) {
    // Messages go to a local sink for the whole load, and the previous sink is restored before
    // returning.
    SetWorkerThreadCount(threads);
    RecordingSink sink;
    MessageSink* previous = SetMessageSink(&sink);
    CDiagram diagram(&Library());
    Outcome outcome;
    outcome.loaded = LoadDocumentFile(diagram, path);
    outcome.pages = diagram.pages.size();
    CMemoryOutputStream out;
    // text is filled only if both the load and the write succeed, and report only if the load
    // succeeded. A failed load therefore leaves both empty for comparison.
    if (outcome.loaded && WriteDocument(diagram, out)) {
        outcome.text.assign(out.GetData(), out.GetLength());
    }
    if (outcome.loaded) {
        CheckCounters counters;
        CheckPages(diagram.pages, counters);
        outcome.report = FormatCheckReport(counters);
    }
    SetMessageSink(previous);
    outcome.messages = sink.messages;
    return outcome;
}

// Saving and checking while reading with four threads, against the document loaded.
void CheckWhileReading(const std::string& path, const Outcome& loaded) {
    SetWorkerThreadCount(4);
    RecordingSink sink;
    MessageSink* previous = SetMessageSink(&sink);
    // mkstemp creates a named file, which is closed so ResaveWhileReading can write it by path. If
    // creation fails, the check is skipped and the sink is restored.
    char target[] = "/tmp/orv-fuzz-resave-XXXXXX";
    int fd = ::mkstemp(target);
    if (fd < 0) {
        SetMessageSink(previous);
        return;
    }
    ::close(fd);
    CDiagram saved(&Library());
    if (ResaveWhileReading(saved, path, target)) {
        std::ifstream in(target, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A resave that succeeds where loading failed, or that writes different text, aborts.
        if (!loaded.loaded || text != loaded.text) {
            std::abort();
        }
    }
    ::unlink(target);
    CDiagram checked(&Library());
    CCheckWhileReading check(false);
    // A check that reads the file must give the same counter report as checking the loaded pages.
    if (ReadDocumentFileWithWork(checked, path, check) &&
        (!loaded.loaded || FormatCheckReport(check.counters) != loaded.report)) {
        std::abort();
    }
    SetMessageSink(previous);
    // Any message from the resave or the check aborts the run.
    if (!sink.messages.empty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SetParallelLoadMinimumStretch(16);
    // The input lives in memory, and the /proc path lets the path-based loaders open it by name.
    // Empty input skips the write and leaves an empty file.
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
    if (single.loaded != parallel.loaded || single.pages != parallel.pages ||
        single.text != parallel.text || single.report != parallel.report ||
        single.messages != parallel.messages) {
        std::abort();
    }
    // The single-thread outcome is used here; the check above has made it equal to the parallel
    // one.
    CheckWhileReading(path, single);
    ::close(fd);
    return 0;
}
