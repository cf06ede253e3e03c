/*
 * Keeps crash-recovery copies of open documents in one folder. A process writes each document to
 * orv-<pid>-<slot>.xml beside a description orv-<pid>-<slot>.info, and it holds an flock on
 * orv-<pid>.lock for as long as it runs. Scan uses those locks to tell which owners have ended and
 * reports their files as left behind. Claim moves one of them into this process's own slots by
 * renaming it, Discard deletes it, and SetAside moves a slot into kept/. Open must succeed before
 * Write or Claim: it creates the folder and takes the lock, and Close releases the lock and
 * deletes its file.
 */
#include "persist/recoveryfolder.h"

#include "persist/documentformat.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ParseInfo rejects any description whose first line is not exactly this text.
const char* const kInfoHeader = "orv-recovery 1";

// The description holds one value a line: a backslash and a line feed are escaped.
std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Reverses Escape: a backslash followed by 'n' becomes a line feed, and a backslash followed by
// any other character becomes that character. A lone backslash at the very end is kept as it is.
std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            plain += text[++i] == 'n' ? '\n' : text[i];
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Appends the file to text. O_NONBLOCK keeps the open from waiting on a FIFO before fstat rejects
// it. Returns true only when read reached end of file, not when it failed part way.
bool ReadWhole(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    // A description is a few lines; anything else is not ours.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > 65536) {
        ::close(fd);
        return false;
    }
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return got == 0;
}

// Lines other than the header, path and title are ignored, and a repeated key keeps its last
// value. Empty text gives false because neither key was seen.
bool ParseInfo(const std::string& text, RecoveryEntry& entry) {
    size_t start = 0;
    int line = 0;
    bool havePath = false;
    bool haveTitle = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string value = text.substr(start, end - start);
        if (line == 0 && value != kInfoHeader) {
            return false;
        }
        if (value.rfind("path ", 0) == 0) {
            entry.originalPath = Unescape(value.substr(5));
            havePath = true;
        } else if (value.rfind("title ", 0) == 0) {
            entry.title = Unescape(value.substr(6));
            haveTitle = true;
        }
        start = end + 1;
        ++line;
    }
    return havePath && haveTitle;
}

// Splits "orv-<pid>-<slot><suffix>" or "orv-<pid><suffix>"; false for any other name.
bool ParseName(const std::string& name, int& pid, int& slot, std::string& suffix) {
    if (name.rfind("orv-", 0) != 0) {
        return false;
    }
    size_t at = 4;
    // Takes at most nine digits so parsed cannot overflow an int, and rejects zero. For example,
    // "orv-0-1.xml" fails, while "orv-1234-2.xml" gives pid 1234, slot 2 and suffix ".xml".
    auto number = [&](int& value) {
        size_t begin = at;
        long long parsed = 0;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - begin < 9) {
            parsed = parsed * 10 + (name[at++] - '0');
        }
        value = static_cast<int>(parsed);
        return at > begin && parsed > 0;
    };
    if (!number(pid)) {
        return false;
    }
    slot = 0;
    if (at < name.size() && name[at] == '-') {
        ++at;
        if (!number(slot)) {
            return false;
        }
    }
    // A tenth digit, or any other trailing text, ends up in suffix, and Scan then treats the name
    // as unknown.
    suffix = name.substr(at);
    return true;
}

bool IsTemporary(const std::string& suffix) {
    // The safe write's temporaries: the final name and six more characters.
    for (const char* final : {".xml.", ".info."}) {
        size_t length = std::strlen(final);
        // For example, ".xml.a1b2c3" is 5 + 6 = 11 characters and counts as temporary.
        if (suffix.size() == length + 6 && suffix.compare(0, length, final) == 0) {
            return true;
        }
    }
    return false;
}

// reason receives the message from whichever step failed: create, write or commit.
bool WriteSafely(const std::string& path, const char* bytes, size_t length, std::string& reason) {
    CSafeFile file(path);
    if (!file.Create()) {
        reason = file.Reason();
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.Write(bytes, length);
    if (out.Failed()) {
        reason = std::strerror(out.LastError());
        return false;
    }
    if (!file.Commit(out)) {
        reason = file.Reason();
        return false;
    }
    return true;
}

} // namespace

CRecoveryFolder::CRecoveryFolder(std::string folderPath, int processId)
    : folder(std::move(folderPath)), pid(processId != 0 ? processId : ::getpid()) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
}

CRecoveryFolder::~CRecoveryFolder() {
    if (lockHandle >= 0) {
        ::close(lockHandle);
    }
}

// Scan recognises data files only when their slot is not 0.
std::string CRecoveryFolder::DataPath(int slot) const {
    return folder + "/orv-" + std::to_string(pid) + "-" + std::to_string(slot) + ".xml";
}

std::string CRecoveryFolder::InfoPath(int slot) const {
    return folder + "/orv-" + std::to_string(pid) + "-" + std::to_string(slot) + ".info";
}

std::string CRecoveryFolder::LockPath(int owner) const {
    return folder + "/orv-" + std::to_string(owner) + ".lock";
}

// Calling Open again while the lock is held does nothing. For "/a/b", the loop below makes "/a"
// and then "/a/b", each with mode 0700.
bool CRecoveryFolder::Open() {
    if (lockHandle >= 0) {
        return true;
    }
    // Each missing level of the folder is made in turn.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at == folder.size() || folder[at] == '/') {
            std::string level = folder.substr(0, at);
            if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
                reason = std::strerror(errno);
                return false;
            }
        }
    }
    // EEXIST is also reported when the path exists as an ordinary file, so the result is checked
    // here.
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reason = std::strerror(ENOTDIR);
        return false;
    }
    int fd = ::open(LockPath(pid).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The lock is non-blocking: if another holder already has this pid's lock, Open fails at once
    // instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    lockHandle = fd;
    return true;
}

bool CRecoveryFolder::Write(int slot, CDiagram& diagram, const std::string& originalPath,
                            const std::string& title) {
    if (!Open()) {
        return false;
    }
    // The description goes first: a document file never stands without it for long, and one
    // without it is left alone.
    std::string info = std::string(kInfoHeader) + "\npath " + Escape(originalPath) + "\ntitle " +
                       Escape(title) + "\n";
    // If the description cannot be written, no document file is created for the slot.
    if (!WriteSafely(InfoPath(slot), info.data(), info.size(), reason)) {
        return false;
    }
    CSafeFile file(DataPath(slot));
    if (!file.Create()) {
        reason = file.Reason();
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string problem;
    if (!WriteDocument(diagram, out, &problem)) {
        // A stream error is reported in preference to WriteDocument's own message.
        reason = out.Failed() ? std::strerror(out.LastError()) : problem;
        return false;
    }
    if (!file.Commit(out)) {
        reason = file.Reason();
        return false;
    }
    return true;
}

// Errors are ignored, so removing a slot that was never written is harmless.
void CRecoveryFolder::Remove(int slot) {
    ::unlink(DataPath(slot).c_str());
    ::unlink(InfoPath(slot).c_str());
}

// Once the lock file is gone, OwnerRuns in other processes treats this pid as ended. Open can be
// called again afterwards.
void CRecoveryFolder::Close() {
    if (lockHandle < 0) {
        return;
    }
    ::unlink(LockPath(pid).c_str());
    ::close(lockHandle);
    lockHandle = -1;
}

// Tests whether the owner still runs by trying to take its lock. Only EWOULDBLOCK counts as held;
// any other failure, like a lock that succeeds, means the owner has ended. Closing fd releases any
// lock taken here.
bool CRecoveryFolder::OwnerRuns(int owner) const {
    if (owner == pid) {
        return true;
    }
    int fd = ::open(LockPath(owner).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // No lock: its writer ended without removing its files.
        return false;
    }
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Deletes a dead owner's lock file once none of its orv-<owner>- files remain. The lock file
// itself does not match the prefix.
void CRecoveryFolder::ForgetOwnerLock(int owner) const {
    if (owner == pid || OwnerRuns(owner)) {
        return;
    }
    std::string prefix = "orv-" + std::to_string(owner) + "-";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    bool filesLeft = false;
    while (dirent* item = ::readdir(dir)) {
        if (std::string(item->d_name).rfind(prefix, 0) == 0) {
            filesLeft = true;
        }
    }
    ::closedir(dir);
    if (!filesLeft) {
        ::unlink(LockPath(owner).c_str());
    }
}

RecoveryScan CRecoveryFolder::Scan() const {
    RecoveryScan scan;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return scan;
    }
    // All names are collected before anything is unlinked, so no file is removed while the
    // directory is still being read.
    std::vector<std::string> names;
    while (dirent* item = ::readdir(dir)) {
        names.emplace_back(item->d_name);
    }
    ::closedir(dir);
    std::vector<int> deadOwners;
    for (const std::string& name : names) {
        // Files set aside in kept/ are never reported again.
        if (name == "." || name == ".." || name == "kept") {
            continue;
        }
        std::string path = folder + "/" + name;
        int owner = 0;
        int slot = 0;
        std::string suffix;
        if (!ParseName(name, owner, slot, suffix)) {
            scan.unknown.push_back(path);
            continue;
        }
        bool lock = slot == 0 && suffix == ".lock";
        bool known =
            lock || (slot != 0 && (suffix == ".xml" || suffix == ".info" || IsTemporary(suffix)));
        if (!known) {
            scan.unknown.push_back(path);
            continue;
        }
        // Lock files and the files of running owners, this process's own included, are left out of
        // the scan.
        if (lock || OwnerRuns(owner)) {
            continue;
        }
        if (IsTemporary(suffix)) {
            // A write that its process never finished.
            ::unlink(path.c_str());
            continue;
        }
        std::string base = path.substr(0, path.size() - suffix.size());
        // A description whose .xml file exists is handled through that .xml entry; one standing
        // alone is reported as unknown.
        if (suffix == ".info") {
            struct stat status {};
            if (::stat((base + ".xml").c_str(), &status) != 0) {
                scan.unknown.push_back(path);
            }
            continue;
        }
        RecoveryEntry entry;
        entry.dataPath = path;
        entry.infoPath = base + ".info";
        entry.ownerPid = owner;
        std::string info;
        struct stat status {};
        // A data file is listed only when its description reads and parses and the file itself is
        // regular. savedTime is taken from its modification time.
        if (!ReadWhole(entry.infoPath, info) || !ParseInfo(info, entry) ||
            ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            scan.unknown.push_back(path);
            continue;
        }
        entry.savedTime = static_cast<int64_t>(status.st_mtime);
        scan.leftBehind.push_back(entry);
    }
    return scan;
}

bool CRecoveryFolder::Claim(const RecoveryEntry& entry, int slot) {
    if (!Open()) {
        return false;
    }
    // Renaming is atomic: of two instances claiming the same file, one finds it gone.
    if (::rename(entry.dataPath.c_str(), DataPath(slot).c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::rename(entry.infoPath.c_str(), InfoPath(slot).c_str());
    ForgetOwnerLock(entry.ownerPid);
    return true;
}

// For example, pid 42 and slot 3 at time 1000 give kept/1000-orv-42-3.xml and
// kept/1000-orv-42-3.info. SetAside does not call Open.
bool CRecoveryFolder::SetAside(int slot, std::string* keptPath) {
    std::string kept = folder + "/kept";
    if (::mkdir(kept.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = std::strerror(errno);
        return false;
    }
    std::string name = DataPath(slot).substr(folder.size() + 1);
    std::string target = kept + "/" + std::to_string(::time(nullptr)) + "-" + name;
    if (::rename(DataPath(slot).c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // The last four characters removed are ".xml", taken from the DataPath form.
    std::string infoTarget = target.substr(0, target.size() - 4) + ".info";
    ::rename(InfoPath(slot).c_str(), infoTarget.c_str());
    if (keptPath != nullptr) {
        *keptPath = target;
    }
    return true;
}

// Unlink errors are ignored, so an entry that is already gone causes no error.
void CRecoveryFolder::Discard(const RecoveryEntry& entry) {
    ::unlink(entry.dataPath.c_str());
    ::unlink(entry.infoPath.c_str());
    ForgetOwnerLock(entry.ownerPid);
}
