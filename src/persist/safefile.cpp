#include "persist/safefile.h"

#include "model/messages.h"
#include "persist/streams.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTemporaryPrefix = ".orv-";
constexpr const char* kTemporarySuffix = ".tmp";
// Symbolic links followed before a target counts as a loop, as the system itself does.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// folder joined with name, as a path that names the file inside folder.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder == ".") {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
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

// Temporaries that a signal must remove before the process ends: each slot holds a path while
// its file exists. Only atomics and unlink are touched from the handler.
constexpr int kSignalSlots = 64;
std::atomic<const char*> signalTemporaries[kSignalSlots];
std::atomic<unsigned> temporaryCounter{0};

int ClaimSignalSlot(const char* temporary) {
    for (int i = 0; i < kSignalSlots; ++i) {
        const char* empty = nullptr;
        if (signalTemporaries[i].compare_exchange_strong(empty, temporary)) {
            return i;
        }
    }
    return -1; // more files at once than slots: those are still removed on any other ending
}

void ReleaseSignalSlot(int slot) {
    if (slot >= 0) {
        signalTemporaries[slot].store(nullptr);
    }
}

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

void RemoveTemporariesAndResignal(int signalNumber) {
    for (auto& slot : signalTemporaries) {
        const char* temporary = slot.exchange(nullptr);
        if (temporary != nullptr) {
            ::unlink(temporary);
        }
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

std::string NotRegularFileReason(mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISLNK(mode)  ? "a symbolic link"
                                        : "a special file";
    return FormatText("it is %s, not a regular file", kind);
}

int OpenRegularFile(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = NotRegularFileReason(status.st_mode);
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait anyway; the flag is dropped so they are plain reads.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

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
        ReleaseSignalSlot(signalSlot);
        signalSlot = -1;
        temporary.clear();
    }
}

bool CSafeFile::IsTemporaryName(const char* name, pid_t* writer) {
    size_t prefixLength = std::strlen(kTemporaryPrefix);
    if (std::strncmp(name, kTemporaryPrefix, prefixLength) != 0) {
        return false;
    }
    const char* p = name + prefixLength;
    long long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) {
        pid = pid * 10 + (*p++ - '0');
    }
    if (p == digits || *p++ != '-' || pid <= 0 || pid > INT_MAX) {
        return false;
    }
    const char* counter = p;
    while (*p >= '0' && *p <= '9' && p - counter < 10) {
        ++p;
    }
    if (p == counter || std::strcmp(p, kTemporarySuffix) != 0) {
        return false;
    }
    if (writer != nullptr) {
        *writer = static_cast<pid_t>(pid);
    }
    return true;
}

int CSafeFile::RemoveLeftovers(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return 0;
    }
    int removed = 0;
    pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        pid_t writer = 0;
        if (!IsTemporaryName(entry->d_name, &writer) || writer == self) {
            continue;
        }
        // A process that still runs may be writing it (EPERM: it runs under another user).
        if (::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        std::string leftover = InFolder(folder, entry->d_name);
        struct stat status;
        if (::lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(leftover.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

void CSafeFile::RemoveTemporariesOnSignals() {
    for (int signalNumber : kCleanedSignals) {
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndResignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

// Follows path through its symbolic links to the file a write means: finalPath. Records what
// that file is when it exists; refuses one that is not a regular file.
bool CSafeFile::ResolveTarget() {
    std::string current = path;
    targetExists = false;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                reason = std::strerror(errno);
                return false;
            }
            finalPath = current; // a new file, or the missing target of a dangling link
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (!S_ISREG(status.st_mode)) {
                reason = NotRegularFileReason(status.st_mode);
                return false;
            }
            finalPath = current;
            targetExists = true;
            targetMode = status.st_mode & 07777;
            targetOwner = status.st_uid;
            targetGroup = status.st_gid;
            return true;
        }
        if (links >= kMaxLinks) {
            reason = std::strerror(ELOOP);
            return false;
        }
        std::string destination(static_cast<size_t>(status.st_size > 0 ? status.st_size : 255),
                                '\0');
        for (;;) {
            ssize_t length = ::readlink(current.c_str(), destination.data(), destination.size());
            if (length < 0) {
                reason = std::strerror(errno);
                return false;
            }
            if (static_cast<size_t>(length) < destination.size()) {
                destination.resize(static_cast<size_t>(length));
                break;
            }
            destination.resize(destination.size() * 2);
        }
        current = !destination.empty() && destination[0] == '/'
                      ? destination
                      : InFolder(FolderOf(current), destination);
    }
}

bool CSafeFile::Create() {
    Discard();
    if (!ResolveTarget()) {
        return false;
    }
    folder = FolderOf(finalPath);
    return CreateTemporary();
}

bool CSafeFile::CreateWithoutTarget(const std::string& sample) {
    Discard();
    path.clear();
    finalPath.clear();
    targetExists = false;
    folder = FolderOf(sample);
    return CreateTemporary();
}

CSafeFile::Target CSafeFile::SetTarget(const std::string& targetPath) {
    path = targetPath;
    if (!ResolveTarget()) {
        return Target::REFUSED;
    }
    return FolderOf(finalPath) == folder ? Target::SET : Target::ELSEWHERE;
}

// A new temporary in folder, opened for writing.
bool CSafeFile::CreateTemporary() {
    RemoveLeftovers(folder);
    pid_t self = ::getpid();
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary =
            InFolder(folder, FormatText("%s%d-%u%s", kTemporaryPrefix, static_cast<int>(self),
                                        temporaryCounter.fetch_add(1), kTemporarySuffix));
        handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (handle >= 0) {
            signalSlot = ClaimSignalSlot(temporary.c_str());
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // The name of the temporary is ours, never the problem: what failed is the folder.
    reason = FormatText("no file can be created in the folder %s: %s", folder.c_str(),
                        std::strerror(errno));
    temporary.clear();
    return false;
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
    mode_t mode = targetExists ? targetMode : DefaultFileMode();
    if (targetExists) {
        // The owner first: changing it clears the set-id bits, which the mode then restores.
        // Where the process may not give the file away, the group alone may still be kept.
        if (::fchown(handle, targetOwner, targetGroup) != 0) {
            (void)::fchown(handle, static_cast<uid_t>(-1), targetGroup);
        }
    }
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
    } else if (::fchmod(handle, mode) != 0 || ::fsync(handle) != 0) {
        reason = std::strerror(errno);
    } else {
        int fd = handle;
        handle = -1;
        if (::close(fd) != 0 || ::rename(temporary.c_str(), finalPath.c_str()) != 0) {
            reason = std::strerror(errno);
        } else {
            ReleaseSignalSlot(signalSlot);
            signalSlot = -1;
            temporary.clear();
            SyncFolder(folder);
            return true;
        }
    }
    Discard();
    return false;
}
