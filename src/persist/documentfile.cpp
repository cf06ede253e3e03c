#include "persist/documentfile.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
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
    CFileInputStream in(fd);
    bool ok = ReadDocument(diagram, in);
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
