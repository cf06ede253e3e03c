#pragma once

#include "persist/parallelload.h"
#include "persist/sparememorystreams.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class COutputStream;

// The document form written while the document is read page-parallel: the root's opening tag
// when the reading begins, then each page's text, made on the thread that read the page and
// written in page order while later pages are still being read. The closing tag is the
// caller's, once the reading is over. The bytes are those WriteDocument gives for the document
// once loaded.
class CDocumentTextWork : public CPageWork {
  public:
    // A work that does not keep the pages lets each one go once written, so that the whole
    // document is never held. A page goes on the thread that read it (another thread's at its
    // next page), which then makes its next pages in the memory that page held.
    CDocumentTextWork(COutputStream& output, bool keepsPages);
    ~CDocumentTextWork() override;

    std::unique_ptr<Result> Read(CPage& page) override;
    bool Begin(const DocumentAttributes& attributes) override;
    bool Join(std::unique_ptr<CPage>& page, std::unique_ptr<Result> result) override;

  private:
    struct PageText : Result {
        std::unique_ptr<CMemoryOutputStream> text;
        bool written = false;
        std::thread::id reader;
    };
    using Pages = std::vector<std::unique_ptr<CPage>>;
    // The pages written and not yet let go, by the thread that read them.
    Pages TakeWrittenPages(std::thread::id reader);

    COutputStream& out;
    bool keeps;
    CSpareMemoryStreams spare;
    std::mutex writtenGuard;
    std::map<std::thread::id, Pages> written;
};

// Loads a document and saves it to target as LoadDocumentFile and SaveDocumentFile would, with
// the same bytes, but page by page while it is read (CDocumentTextWork, pages not kept). True
// when target holds the document. False, with nothing shown and target as it was, when the file
// cannot be read page-parallel or any problem comes up; the caller then loads and saves as
// usual, which reports the problem.
bool ResaveWhileReading(CDiagram& diagram, const std::string& path, const std::string& target);
