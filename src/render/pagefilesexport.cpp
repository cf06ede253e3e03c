/*
 * Exports a run of pages, each into its own file. produce creates page i's temporary file and
 * writes it, storing any failure reason in a PageFile rather than showing it. commit takes that
 * PageFile back in page order and either shows the reason or commits the file. RunInOrder is given
 * both steps and the worker thread count.
 */
#include "render/pagefilesexport.h"

#include "model/messages.h"
#include "model/workerpool.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// One page's file from its creation to its commit.
struct PageFile {
    explicit PageFile(std::string path) : file(std::move(path)) {}
    CExportFile file;
    CFileOutputStream out;
    bool created = false;
    std::string reason; // why creating or writing failed; empty when written
};

} // namespace

bool ExportPageFiles(size_t count, const std::function<std::string(size_t page)>& pathOf,
                     const PageFileWrite& write,
                     const std::function<std::string(const std::string& path,
                                                     const std::string& reason)>& cannotOpen) {
    // One slot per page: produce fills slot i and commit moves it out, so each PageFile lives only
    // between the two steps.
    std::vector<std::unique_ptr<PageFile>> files(count);
    auto produce = [&](size_t i) {
        auto page = std::make_unique<PageFile>(pathOf(i));
        page->created = page->file.Create();
        if (!page->created) {
            page->reason = page->file.Reason();
        } else {
            page->out.SetHandle(page->file.Handle());
            page->out.WriteBehind();
            try {
                // A write that fails without giving a reason is still recorded, as EIO, so commit
                // never treats it as a success.
                if (!write(i, page->file, page->out, page->reason) && page->reason.empty()) {
                    page->reason = std::strerror(EIO);
                }
            } catch (const std::bad_alloc&) {
                page->reason = std::strerror(ENOMEM);
            }
        }
        files[i] = std::move(page);
    };
    auto commit = [&](size_t i) {
        std::unique_ptr<PageFile> page = std::move(files[i]);
        const std::string& path = page->file.Path();
        if (!page->created) {
            ShowMessage(cannotOpen(path, page->reason));
            return false;
        }
        // Only a file written without error is committed. A reason already set skips the commit
        // and is shown below.
        if (page->reason.empty() && !page->file.Commit(page->out)) {
            page->reason = page->file.Reason();
        }
        if (!page->reason.empty()) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), page->reason.c_str()));
            return false;
        }
        return true;
    };
    return RunInOrder(count, static_cast<size_t>(WorkerThreadCount()), produce, commit);
}
