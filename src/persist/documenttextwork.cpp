/*
 * Makes the document text of each page as the page is read. Read, on the thread that read the
 * page, writes the whole page into a memory stream taken from spare. Join copies that text to the
 * output in page order and gives the stream back for reuse. ResaveWhileReading writes the opening
 * tag through Begin, the pages through the read, then the closing tag, and commits the file last.
 */
#include "persist/documenttextwork.h"

#include "model/page.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <new>

std::unique_ptr<CPageWork::Result> CDocumentTextWork::Read(CPage& page, const DocumentAttributes&) {
    auto made = std::make_unique<PageText>();
    made->text = spare.Take();
    made->written = WritePage(page, *made->text, false);
    return made;
}

bool CDocumentTextWork::Begin(const DocumentAttributes& attributes) {
    return WriteDocumentOpening(attributes, out);
}

bool CDocumentTextWork::Join(CPage&, std::unique_ptr<Result> result) {
    auto* made = static_cast<PageText*>(result.get());
    // A page whose text failed to write, or a failed copy to the output, makes Join false; the
    // stream is then not given back.
    if (made == nullptr || !made->written ||
        out.Write(made->text->GetData(), made->text->GetLength()) == 0) {
        return false;
    }
    spare.GiveBack(std::move(made->text));
    return true;
}

bool ResaveWhileReading(CDiagram& diagram, const std::string& path, const std::string& target) {
    try {
        CSafeFile file(target);
        if (!file.Create()) {
            return false;
        }
        CFileOutputStream out(file.Handle());
        out.WriteBehind();
        CDocumentTextWork save(out, false);
        return ReadDocumentFileWithWork(diagram, path, save) && WriteDocumentClosing(out) &&
               file.Commit(out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
