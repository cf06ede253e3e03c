/*
 * Opens and saves document files, choosing how each file is read and turning every failure,
 * running out of memory included, into a message or a false result. ReadDocumentFile hands a file
 * that begins like a PDF to the PDF reader and tries a page-parallel read of any other regular
 * file. Otherwise it reads the file in one stream pass, counting bytes for progress.
 * SaveDocumentFile writes through a CSafeFile, so the old file stays as it was until Commit, and
 * the diagram loses its modified state only after a save that succeeded.
 */
#include "persist/documentfile.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
#include "persist/parallelload.h"
#include "persist/pdfdocument.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the bytes read for whoever shows the progress.
class CProgressInputStream : public CInputStream {
  public:
    CProgressInputStream(CInputStream& source, LoadProgress* loadProgress)
        : in(source), progress(loadProgress) {}
    int Read(char* buffer, int count) override {
        int got = in.Read(buffer, count);
        // Only positive counts are added, so an error or the end of input leaves the progress
        // count unchanged.
        if (got > 0 && progress != nullptr) {
            progress->bytesRead.fetch_add(got, std::memory_order_relaxed);
        }
        return got;
    }

  private:
    CInputStream& in;
    LoadProgress* progress;
};

// Closes a descriptor when it goes.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// Whether the open file begins as a PDF does.
bool StartsAsPdf(int fd) {
    // pread at offset 0 leaves the file position at the start for whichever reader follows; a file
    // shorter than five bytes never counts as a PDF.
    char head[5];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           StartsLikePdf(head, sizeof head);
}

bool ReportSaveFailure(const std::string& path, const std::string& reason) {
    ShowMessage(FormatText("Unable to save %s: %s", path.c_str(), reason.c_str()));
    return false;
}

bool ReadDocumentFile(CDiagram& diagram, const std::string& path, LoadProgress* progress) {
    std::string reason;
    int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        ShowMessage(FormatText("Unable to open %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    FileCloser closer{fd};
    struct stat status {};
    // A failed fstat counts as not regular, so neither the PDF nor the parallel path is tried and
    // totalBytes stays 0.
    bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // A PDF that Orv wrote carries the document inside it.
    if (regular && StartsAsPdf(fd)) {
        return ReadDocumentFromPdf(diagram, fd, status.st_size, path, progress);
    }
    if (progress != nullptr) {
        progress->totalBytes = regular ? static_cast<long long>(status.st_size) : 0;
    }
    if (regular && ReadDocumentInParallel(diagram, fd, status.st_size, progress)) {
        return true;
    }
    // One pass from the start: also after a parallel reading that gave up, which changed nothing.
    if (progress != nullptr) {
        // A parallel attempt that gave up may already have counted bytes; without the reset,
        // progress could pass totalBytes.
        progress->bytesRead = 0;
    }
    CFileInputStream file(fd);
    CProgressInputStream in(file, progress);
    return ReadDocument(diagram, in);
}

bool WriteDocumentFile(CDiagram& diagram, const std::string& path) {
    CSafeFile file(path);
    if (!file.Create()) {
        return ReportSaveFailure(path, file.Reason());
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string problem;
    if (!WriteDocument(diagram, out, &problem)) {
        // A failed stream gives its errno text as the reason; otherwise the reason is the problem
        // WriteDocument reported, such as a page holding too many components.
        return ReportSaveFailure(path, out.Failed() ? std::strerror(out.LastError()) : problem);
    }
    if (!file.Commit(out)) {
        return ReportSaveFailure(path, file.Reason());
    }
    return true;
}

} // namespace

bool ReadDocumentFileWithWork(CDiagram& diagram, const std::string& path, CPageWork& work) {
    // The diagram is emptied before any early return, so every false result leaves it without
    // pages.
    diagram.RemoveAllPages();
    std::string reason;
    int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        return false;
    }
    FileCloser closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || StartsAsPdf(fd)) {
        return false;
    }
    bool read = false;
    try {
        read = ReadDocumentInParallel(diagram, fd, status.st_size, work);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    if (!read) {
        diagram.RemoveAllPages();
    }
    diagram.ClearModified();
    return read;
}

bool LoadDocumentFile(CDiagram& diagram, const std::string& path, LoadProgress* progress) {
    // The modified state is cleared before emptying and again after reading, so the diagram ends
    // unmodified after success, failure or running out of memory.
    diagram.ClearModified();
    diagram.RemoveAllPages();
    bool ok = false;
    try {
        ok = ReadDocumentFile(diagram, path, progress);
    } catch (const std::bad_alloc&) {
        // What was read so far goes, which gives its memory back before the message.
        diagram.RemoveAllPages();
        ShowMessage(FormatText("Unable to open %s: %s", path.c_str(), std::strerror(ENOMEM)));
    }
    diagram.ClearModified();
    return ok;
}

bool SaveDocumentFile(CDiagram& diagram, const std::string& path) {
    try {
        if (!WriteDocumentFile(diagram, path)) {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // The temporary went with the unwinding; the old file is as it was.
        return ReportSaveFailure(path, std::strerror(ENOMEM));
    }
    // This is reached only after a successful save; every failure returns earlier and the diagram
    // stays modified.
    diagram.ClearModified();
    return true;
}
