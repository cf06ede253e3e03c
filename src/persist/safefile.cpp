#include "persist/safefile.h"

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

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

CSafeFile::CSafeFile(std::string targetPath) : path(std::move(targetPath)) {}

CSafeFile::~CSafeFile() {
    Discard();
}

void CSafeFile::Discard() {
    if (handle >= 0) {
        ::close(handle);
        handle = -1;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}

bool CSafeFile::Create() {
    Discard();
    temporary = path + ".XXXXXX";
    handle = ::mkstemp(temporary.data());
    if (handle < 0) {
        reason = std::strerror(errno);
        temporary.clear();
        return false;
    }
    return true;
}

bool CSafeFile::WriteAt(int64_t offset, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t done = ::pwrite(handle, bytes, length, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            reason = done < 0 ? std::strerror(errno) : std::strerror(EIO);
            return false;
        }
        bytes += done;
        length -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

bool CSafeFile::Commit(CFileOutputStream& out) {
    struct stat target;
    mode_t mode = ::stat(path.c_str(), &target) == 0 ? (target.st_mode & 07777) : DefaultFileMode();
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
    } else if (::fchmod(handle, mode) != 0 || ::fsync(handle) != 0) {
        reason = std::strerror(errno);
    } else {
        int fd = handle;
        handle = -1;
        if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
            reason = std::strerror(errno);
        } else {
            temporary.clear();
            SyncFolder(FolderOf(path));
            return true;
        }
    }
    Discard();
    return false;
}
