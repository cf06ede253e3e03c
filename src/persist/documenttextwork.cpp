#include "persist/documenttextwork.h"

#include "model/page.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <new>

CDocumentTextWork::CDocumentTextWork(COutputStream& output, bool keepsPages)
    : out(output), keeps(keepsPages) {}

CDocumentTextWork::~CDocumentTextWork() = default;

CDocumentTextWork::Pages CDocumentTextWork::TakeWrittenPages(std::thread::id reader) {
    std::lock_guard<std::mutex> lock(writtenGuard);
    auto found = written.find(reader);
    if (found == written.end()) {
        return {};
    }
    return std::move(found->second);
}

std::unique_ptr<CPageWork::Result> CDocumentTextWork::Read(CPage& page) {
    std::thread::id reader = std::this_thread::get_id();
    if (!keeps) {
        TakeWrittenPages(reader).clear();
    }
    auto made = std::make_unique<PageText>();
    made->reader = reader;
    made->text = spare.Take();
    made->written = WritePage(page, *made->text, false);
    return made;
}

bool CDocumentTextWork::Begin(const DocumentAttributes& attributes) {
    return WriteDocumentOpening(attributes, out);
}

bool CDocumentTextWork::Join(std::unique_ptr<CPage>& page, std::unique_ptr<Result> result) {
    auto* made = static_cast<PageText*>(result.get());
    if (made == nullptr || !made->written ||
        out.Write(made->text->GetData(), made->text->GetLength()) == 0) {
        return false;
    }
    spare.GiveBack(std::move(made->text));
    if (keeps) {
        return true;
    }
    if (made->reader == std::this_thread::get_id()) {
        page.reset();
    } else {
        std::lock_guard<std::mutex> lock(writtenGuard);
        written[made->reader].push_back(std::move(page));
    }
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
