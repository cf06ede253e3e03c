#include "persist/documentfile.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a new file gets from the process's umask, for a target that does not exist yet.
mode_t DefaultFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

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
    struct stat target;
    mode_t mode = ::stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : DefaultFileMode();
    std::string folder = FolderOf(path);
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return ReportSaveFailure(path, std::strerror(errno));
    }
    std::string reason;
    {
        CFileOutputStream out(fd);
        std::string problem;
        if (!WriteDocument(diagram, out, &problem) || !out.Flush()) {
            reason = out.Failed() ? std::strerror(out.LastError()) : problem;
        }
    }
    if (reason.empty() && ::fchmod(fd, mode) != 0) {
        reason = std::strerror(errno);
    }
    if (reason.empty() && ::fsync(fd) != 0) {
        reason = std::strerror(errno);
    }
    if (::close(fd) != 0 && reason.empty()) {
        reason = std::strerror(errno);
    }
    if (reason.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        return ReportSaveFailure(path, reason);
    }
    SyncFolder(folder);
    diagram.ClearModified();
    return true;
}
