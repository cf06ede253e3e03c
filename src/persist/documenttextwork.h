#pragma once

#include "persist/parallelload.h"
#include "persist/sparememorystreams.h"

#include <memory>
#include <string>

class COutputStream;

// The document form written while the document is read page-parallel: the root's opening tag
// when the reading begins, then each page's text, made on the thread that read the page and
// written in page order while later pages are still being read. The closing tag is the
// caller's, once the reading is over. The bytes are those WriteDocument gives for the document
// once loaded.
class CDocumentTextWork : public CPageWork {
  public:
    // A work that does not keep the pages lets each one go once written (see KeepsPages).
    CDocumentTextWork(COutputStream& output, bool keepsPages) : out(output), keeps(keepsPages) {}

    std::unique_ptr<Result> Read(CPage& page, const DocumentAttributes& document) override;
    bool Begin(const DocumentAttributes& attributes) override;
    bool Join(CPage& page, std::unique_ptr<Result> result) override;
    bool KeepsPages() const override { return keeps; }

  private:
    struct PageText : Result {
        std::unique_ptr<CMemoryOutputStream> text;
        bool written = false;
    };

    COutputStream& out;
    bool keeps;
    CSpareMemoryStreams spare;
};

// Loads a document and saves it to target as LoadDocumentFile and SaveDocumentFile would, with
// the same bytes, but page by page while it is read (CDocumentTextWork, pages not kept). True
// when target holds the document. False, with nothing shown and target as it was, when the file
// cannot be read page-parallel or any problem comes up; the caller then loads and saves as
// usual, which reports the problem.
bool ResaveWhileReading(CDiagram& diagram, const std::string& path, const std::string& target);
