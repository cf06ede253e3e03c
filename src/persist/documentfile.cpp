#include "persist/documentfile.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
#include "persist/pdfdocument.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReportSaveFailure(const std::string& path, const std::string& reason) {
    ShowMessage(FormatText("Unable to save %s: %s", path.c_str(), reason.c_str()));
    return false;
}

} // namespace

bool LoadDocumentFile(CDiagram& diagram, const std::string& path) {
    diagram.ClearModified();
    diagram.RemoveAllPages();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ShowMessage(FormatText("Unable to open %s: %s", path.c_str(), std::strerror(errno)));
        return false;
    }
    // A PDF that Orv wrote carries the document inside it.
    struct stat status {};
    char head[5];
    bool ok = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
        StartsLikePdf(head, sizeof head)) {
        ok = ReadDocumentFromPdf(diagram, fd, status.st_size, path);
    } else {
        CFileInputStream in(fd);
        ok = ReadDocument(diagram, in);
    }
    ::close(fd);
    diagram.ClearModified();
    return ok;
}

bool SaveDocumentFile(CDiagram& diagram, const std::string& path) {
    CSafeFile file(path);
    if (!file.Create()) {
        return ReportSaveFailure(path, file.Reason());
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string problem;
    if (!WriteDocument(diagram, out, &problem)) {
        return ReportSaveFailure(path, out.Failed() ? std::strerror(out.LastError()) : problem);
    }
    if (!file.Commit(out)) {
        return ReportSaveFailure(path, file.Reason());
    }
    diagram.ClearModified();
    return true;
}
