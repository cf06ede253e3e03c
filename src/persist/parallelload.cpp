#include "persist/parallelload.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/workerpool.h"
#include "persist/documentloader.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<long long> minimumStretch{1 << 20};

// With work on the pages, how many bytes of the file may be read ahead of the joining.
constexpr long long kBytesWorthReadingAhead = 64LL << 20;

// Stretches begin only at pages tagged as the document form writes them.
constexpr char pageOpening[] = "<Page";
constexpr size_t pageOpeningLength = sizeof pageOpening - 1;

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == ':' || c == '_';
}

// Reads up to count bytes at offset: the number read (fewer at the end of the file), -1 on error.
long long ReadAt(int fd, long long offset, char* buffer, size_t count) {
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<long long>(got);
}

// The bytes of the file from an offset on, up to the document's end, read with pread so that
// every stretch has its own position in the one open file.
class CFileStretchStream : public CInputStream {
  public:
    CFileStretchStream(int file, long long from, long long to, LoadProgress* loadProgress)
        : fd(file), offset(from), end(to), progress(loadProgress) {}

    int Read(char* buffer, int count) override {
        if (offset >= end) {
            return 0;
        }
        size_t wanted = static_cast<size_t>(std::min<long long>(count, end - offset));
        for (;;) {
            ssize_t got = ::pread(fd, buffer, wanted, offset);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got > 0) {
                offset += got;
                if (progress != nullptr) {
                    progress->bytesRead.fetch_add(got, std::memory_order_relaxed);
                }
            }
            return static_cast<int>(got);
        }
    }

  private:
    int fd;
    off_t offset;
    long long end;
    LoadProgress* progress;
};

// Whether a page may start at offset, in a document that ends before size: "<Page" and a byte
// that ends the name, after white space or the '>' of what came before. False also when the
// bytes cannot be read.
bool PageStartsAt(int fd, long long offset, long long size) {
    if (offset < 1 || offset + static_cast<long long>(pageOpeningLength) >= size) {
        return false;
    }
    char bytes[pageOpeningLength + 2];
    if (ReadAt(fd, offset - 1, bytes, sizeof bytes) != static_cast<long long>(sizeof bytes)) {
        return false;
    }
    return (IsWhite(bytes[0]) || bytes[0] == '>') &&
           std::memcmp(bytes + 1, pageOpening, pageOpeningLength) == 0 &&
           !IsNameCharacter(bytes[1 + pageOpeningLength]);
}

// The first offset in [from, limit) where a page may start, -1 when there is none, -2 when the
// file cannot be read.
long long FindPageStart(int fd, long long from, long long limit, long long size) {
    constexpr size_t block = 1 << 16;
    constexpr size_t margin = pageOpeningLength + 1; // bytes needed after a '<'
    std::vector<char> bytes(block + margin + 1);
    for (long long position = std::max(from, 1LL); position < limit;) {
        // bytes[0] is the byte before position.
        size_t wanted = static_cast<size_t>(
            std::min<long long>(static_cast<long long>(block + margin + 1), size - position + 1));
        long long got = ReadAt(fd, position - 1, bytes.data(), wanted);
        if (got < 0) {
            return -2;
        }
        long long scanEnd = std::min<long long>(limit, position + static_cast<long long>(block));
        for (const char* p = bytes.data() + 1;;) {
            const char* end = bytes.data() + 1 + (scanEnd - position);
            p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            if (p == nullptr) {
                break;
            }
            long long at = position + (p - bytes.data() - 1);
            if (p - bytes.data() + static_cast<long long>(margin) <= got &&
                (IsWhite(p[-1]) || p[-1] == '>') &&
                std::memcmp(p, pageOpening, pageOpeningLength) == 0 &&
                !IsNameCharacter(p[pageOpeningLength])) {
                return at;
            }
            ++p;
        }
        position = scanEnd;
    }
    return -1;
}

// The first byte at or after offset that is not white space (size at the end), -1 on error.
long long SkipWhiteSpace(int fd, long long offset, long long size) {
    char bytes[256];
    while (offset < size) {
        long long got = ReadAt(fd, offset, bytes, sizeof bytes);
        if (got <= 0) {
            return -1;
        }
        for (long long i = 0; i < got; ++i) {
            if (!IsWhite(bytes[i])) {
                return offset + i;
            }
        }
        offset += got;
    }
    return size;
}

// One stretch of the file and what its reading gave.
struct Stretch {
    long long cut = 0;       // the stretch holds the pages that start from here ...
    long long nextCut = 0;   // ... up to here (the next stretch's cut, or the file's size)
    long long start = -1;    // its first page, or -1 when no page starts in it
    bool ok = false;         // read without any problem or message
    bool finished = false;   // the reading reached the document's end
    long long nextStart = 0; // where the next page starts, when it stopped before it
    std::vector<std::unique_ptr<CPage>> pages;
    std::vector<std::unique_ptr<CPageWork::Result>> results; // the work's, page by page
    DocumentAttributes attributes;
};

class CParallelLoad {
  public:
    CParallelLoad(CDiagram& target, int file, long long begin, long long end,
                  LoadProgress* loadProgress, CPageWork* pageWork, size_t count)
        : diagram(target), fd(file), first(begin), size(end), progress(loadProgress),
          work(pageWork), stretches(count) {
        long long length = end - begin;
        for (size_t i = 0; i < count; ++i) {
            stretches[i].cut = begin + length * static_cast<long long>(i) / count;
            stretches[i].nextCut = begin + length * static_cast<long long>(i + 1) / count;
        }
    }

    bool Run() {
        size_t count = stretches.size();
        // Every stretch may be read ahead, so that a long one holds up no thread. With work on
        // the pages whose pages or large results wait for their turn, one stretch more than there
        // are threads, or as many as make up the bytes worth keeping ahead when the stretches are
        // small (most of them then hold no page start and are read in no time).
        size_t window = count;
        if (work != nullptr && (work->KeepsPages() || !work->ResultsAreSmall())) {
            long long stretchBytes = std::max((size - first) / static_cast<long long>(count), 1LL);
            long long ahead = std::max<long long>(WorkerThreadCount() + 1,
                                                  kBytesWorthReadingAhead / stretchBytes);
            window = std::min(count, static_cast<size_t>(ahead));
        }
        RunInOrder(
            count, window, [this](size_t i) { Read(i); }, [this](size_t i) { return Join(i); });
        if (failed || !documentEnded) {
            if (documentApplied) {
                ApplyDocumentAttributes(diagram, before);
            }
            return false;
        }
        ApplyDocumentAttributes(diagram, stretches[0].attributes);
        for (std::unique_ptr<CPage>& page : joined) {
            // The list's node is made before the page leaves its owner, so running out of
            // memory here loses nothing.
            diagram.pages.push_back(page.get());
            page.release();
        }
        return true;
    }

  private:
    void Read(size_t i) {
        // The first stretch tells the others the document's attributes as soon as it has them,
        // or that there are none, however it ends.
        struct DocumentTeller {
            CParallelLoad& load;
            bool first;
            ~DocumentTeller() {
                if (first) {
                    load.TellDocument(nullptr);
                }
            }
        } teller{*this, i == 0};
        Stretch& stretch = stretches[i];
        if (cancelled.load(std::memory_order_relaxed)) {
            return;
        }
        MessageCollector messages;
        ScopedThreadMessageSink quiet(&messages);
        if (i == 0) {
            stretch.start = first;
        } else {
            stretch.start = FindPageStart(fd, stretch.cut, stretch.nextCut, size);
            if (stretch.start < 0) {
                stretch.ok = stretch.start == -1;
                stretch.start = -1;
                return;
            }
        }
        bool last = i + 1 == stretches.size();
        CXmlReader reader;
        reader.SetBaseDepth(i == 0 ? 0 : 1);
        if (i == 0) {
            // As in one pass: elements after the root are neither kept nor read as pages.
            reader.KeepRootOnly();
        }
        CDocumentLoader loader(diagram, reader, i == 0);
        if (i == 0) {
            loader.attributesKnown = [this](const DocumentAttributes& attributes) {
                TellDocument(&attributes);
            };
        }
        loader.stopAfterPage = [&](long long pageEnd) {
            if (cancelled.load(std::memory_order_relaxed)) {
                return true;
            }
            if (work != nullptr) {
                const DocumentAttributes* known = WaitForDocument();
                CPage& page = *loader.Pages().back();
                stretch.results.push_back(known != nullptr ? work->Read(page, *known) : nullptr);
                if (!work->KeepsPages()) {
                    page.LetContentsGo(); // its Join needs only its name and size
                }
            }
            if (last) {
                return false;
            }
            long long next = SkipWhiteSpace(fd, stretch.start + pageEnd, size);
            if (next >= stretch.nextCut && PageStartsAt(fd, next, size)) {
                stretch.nextStart = next;
                return true;
            }
            return false;
        };
        CFileStretchStream in(fd, stretch.start, size, progress);
        bool parsed = reader.Parse(in) != 0;
        bool ok = parsed || loader.Stopped();
        if (parsed) {
            stretch.finished = true;
            ok = i == 0 ? DocumentRead(reader, loader)
                        : NothingAfter(stretch.start + reader.InputOffset());
        }
        stretch.ok = ok && messages.messages.empty() && !cancelled.load(std::memory_order_relaxed);
        stretch.pages = std::move(loader.Pages());
        stretch.attributes = loader.Attributes();
    }

    // The first stretch read the whole document: it has a root, and its attributes once read.
    static bool DocumentRead(CXmlReader& reader, CDocumentLoader& loader) {
        const CXmlNode* root = reader.GetRoot();
        return root != nullptr &&
               (loader.AttributesRead() || ReadDocumentAttributes(loader.Attributes(), root));
    }

    // Whether what follows the root's end holds nothing that one pass would read as more
    // elements (white space, comments and text only) and reads without a problem.
    bool NothingAfter(long long offset) {
        CXmlReader tail;
        CFileStretchStream in(fd, offset, size, nullptr);
        return tail.Parse(in) != 0 && tail.GetRoot() == nullptr;
    }

    bool Join(size_t i) {
        Stretch& stretch = stretches[i];
        if (!stretch.ok) {
            return Fail();
        }
        if (stretch.start < 0) {
            return true;
        }
        if (i > 0 && (documentEnded || stretch.start != expectedStart)) {
            return Fail(); // the stretches do not meet where one pass would go on
        }
        if (work != nullptr && ((i == 0 && !work->Begin(stretch.attributes)) ||
                                stretch.results.size() != stretch.pages.size())) {
            return Fail();
        }
        for (size_t k = 0; k < stretch.pages.size(); ++k) {
            std::unique_ptr<CPage>& page = stretch.pages[k];
            if (work != nullptr && !work->Join(*page, std::move(stretch.results[k]))) {
                return Fail();
            }
            if (work == nullptr || work->KeepsPages()) {
                joined.push_back(std::move(page));
            } else {
                page.reset(); // its contents went on the thread that read it
            }
        }
        stretch.pages.clear();
        stretch.results.clear();
        documentEnded = stretch.finished;
        expectedStart = stretch.nextStart;
        return true;
    }

    // Makes the document's attributes (or null: none will come) known to every stretch, once.
    void TellDocument(const DocumentAttributes* attributes) {
        std::lock_guard<std::mutex> lock(documentGuard);
        if (documentTold) {
            return;
        }
        documentTold = true;
        if (attributes != nullptr) {
            document = *attributes;
            documentValid = true;
            if (work != nullptr) {
                // The work draws and checks pages whose size may come from the document's; the
                // diagram gets its own attributes back should the reading fail.
                before = AttributesOf(diagram);
                ApplyDocumentAttributes(diagram, document);
                documentApplied = true;
            }
        }
        documentChanged.notify_all();
    }

    const DocumentAttributes* WaitForDocument() {
        std::unique_lock<std::mutex> lock(documentGuard);
        documentChanged.wait(lock, [this] { return documentTold; });
        return documentValid ? &document : nullptr;
    }

    bool Fail() {
        failed = true;
        cancelled.store(true, std::memory_order_relaxed);
        return false;
    }

    CDiagram& diagram;
    int fd;
    long long first; // the document's first byte in the file
    long long size;  // the offset just after its last byte
    LoadProgress* progress;
    CPageWork* work;
    std::vector<Stretch> stretches;
    std::atomic<bool> cancelled{false};
    // Joining, on the calling thread.
    std::vector<std::unique_ptr<CPage>> joined;
    // The document's attributes as the first stretch read them.
    std::mutex documentGuard;
    std::condition_variable documentChanged;
    bool documentTold = false;
    bool documentValid = false;
    DocumentAttributes document;
    bool documentApplied = false;
    DocumentAttributes before; // the diagram's own, while the document's stand in it
    bool failed = false;
    bool documentEnded = false;
    long long expectedStart = 0;
};

} // namespace

void SetParallelLoadMinimumStretch(long long bytes) {
    minimumStretch.store(std::max(bytes, 1LL));
}

bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long size, LoadProgress* progress) {
    return ReadDocumentInParallel(diagram, fd, 0, size, progress);
}

namespace {

bool ReadInParallel(CDiagram& diagram, int fd, long long begin, long long end,
                    LoadProgress* progress, CPageWork* work) {
    int threads = WorkerThreadCount();
    if (begin < 0 || end < begin) {
        return false;
    }
    long long byStretch = (end - begin) / minimumStretch.load();
    // Work on the pages waits for the last stretch read: smaller stretches end closer together.
    long long perThread = work != nullptr ? 8 : 4;
    size_t count = static_cast<size_t>(std::min<long long>(perThread * threads, byStretch));
    if (threads < 2 || count < 2 || InsideParallelWork() || !diagram.pages.empty()) {
        return false;
    }
    CParallelLoad load(diagram, fd, begin, end, progress, work, count);
    return load.Run();
}

} // namespace

bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long begin, long long end,
                            LoadProgress* progress) {
    return ReadInParallel(diagram, fd, begin, end, progress, nullptr);
}

bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long size, CPageWork& work) {
    return ReadInParallel(diagram, fd, 0, size, nullptr, &work);
}
