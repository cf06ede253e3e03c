#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

class CDiagram;
class CPage;
struct DocumentAttributes;

// How far a load has come, for a progress display on another thread.
struct LoadProgress {
    std::atomic<long long> bytesRead{0};
    std::atomic<long long> totalBytes{0};
};

// Work done on each page of a document while it is read page-parallel: what follows the
// reading (a check, a save) runs on each page on the thread that read it, while the page is
// fresh in memory and other pages are still being read, and its results are gathered in file
// order on the reading's caller.
class CPageWork {
  public:
    // What Read gives for one page, handed to Join.
    struct Result {
        virtual ~Result() = default;
    };

    virtual ~CPageWork() = default;
    // On the thread that read the page, as soon as the page is complete, with the document's
    // attributes (a page read before the document's start waits for them).
    virtual std::unique_ptr<Result> Read(CPage& page, const DocumentAttributes& document) = 0;
    // On the caller, once before the first Join, with the document's own attributes.
    virtual bool Begin(const DocumentAttributes& attributes) = 0;
    // On the caller, page by page in file order, each with what Read gave for it. False fails
    // the reading.
    virtual bool Join(CPage& page, std::unique_ptr<Result> result) = 0;
    // Whether the pages join the diagram once joined here. When not, a page's contents are let
    // go right after its Read, on the thread that read it, so that thread reads on into the
    // memory they held and the whole document is never held: Join then sees the page's name and
    // size without its contents.
    virtual bool KeepsPages() const { return true; }
    // Whether what Read gives is small beside a page (a name, counters). The reading of a work
    // that keeps no pages then runs as far ahead of the joining as it likes, since only the
    // results wait for their turn; otherwise it keeps a bounded number of bytes ahead.
    virtual bool ResultsAreSmall() const { return false; }
};

// Reads a document from a regular file on the worker pool. The file is cut into stretches of
// about equal size, each starting where a page starts; each stretch is read by its own XML
// reader on its own thread into pages of its own, and every stretch proves where the next one
// begins, so the pages join the diagram in file order exactly as a reading in one pass would
// give them. True when the diagram holds the document. False, with the diagram untouched and
// nothing shown, when the file cannot be read this way (too small, one thread, a form the
// stretches cannot be proven in, or any problem at all): the caller then reads it in one pass,
// which reports the first problem in file order in its usual words.
bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long size,
                            LoadProgress* progress = nullptr);
// The same for a document that fills the bytes [begin, end) of the file, as inside a PDF.
bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long begin, long long end,
                            LoadProgress* progress = nullptr);
// The same with work done on every page as it is read. When it gives false the work may have
// begun and joined some pages: its caller undoes what that did before reading in one pass.
bool ReadDocumentInParallel(CDiagram& diagram, int fd, long long size, CPageWork& work);

// The smallest stretch worth a thread of its own (tests make it small to cut small files).
void SetParallelLoadMinimumStretch(long long bytes);
