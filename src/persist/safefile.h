#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class CFileOutputStream;

// A file that is never left half-written: the bytes go to a temporary file in the target's
// folder, which Commit flushes to the disk and renames over the target. Until then the target is
// untouched; a file that is not committed is removed when this object goes.
//
// The target is where the user means: a symbolic link is followed to its final target, which is
// replaced while the link stays; an existing target that is not a regular file (a device, a
// FIFO, a socket, a folder) is refused and nothing is written. The replacement keeps the old
// file's mode, and its owner and group where the process may set them. Other hard links of the
// target keep the old contents, as any rename leaves them.
//
// Temporaries are named ".orv-PID-N.tmp": short, so any legal target name works, and carrying
// the writer's process id, so that the next writer into that folder removes the ones a process
// that no longer runs has left.
class CSafeFile {
  public:
    explicit CSafeFile(std::string targetPath);
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    // Creates the temporary file; false, with Reason set, when the target is refused or its
    // folder does not allow a new file.
    bool Create();
    // For a writer that knows the folder before the name: creates the temporary in the folder
    // of sample (a path in it, which is not looked at), with no target yet. SetTarget gives it
    // one before Commit.
    bool CreateWithoutTarget(const std::string& sample);
    enum class Target { SET, REFUSED, ELSEWHERE };
    // Makes targetPath the file Commit replaces. REFUSED, with Reason set, when the target is
    // refused as Create refuses it; ELSEWHERE when its final target (links followed) is in
    // another folder than the temporary, which cannot be renamed there.
    Target SetTarget(const std::string& targetPath);
    // The descriptor of the temporary file, for a CFileOutputStream.
    int Handle() const { return handle; }
    // Overwrites bytes already written (and flushed) at offset.
    bool WriteAt(int64_t offset, const char* bytes, size_t length);
    // Flushes out, gives the file the target's permissions and owner, syncs it, closes it and
    // renames it over the target. False, with Reason set and the temporary removed, on any
    // failure.
    bool Commit(CFileOutputStream& out);
    // Records a failure found by the writer itself; Commit will not be called.
    void Fail(std::string why) { reason = std::move(why); }

    // The path as the caller named it (what messages show).
    const std::string& Path() const { return path; }
    // The file that Commit replaces: Path with every symbolic link followed.
    const std::string& FinalPath() const { return finalPath; }
    // The temporary file while one exists, else empty.
    const std::string& TemporaryPath() const { return temporary; }
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason; }

    // Whether name is one this class gives its temporaries, and the process id it carries.
    static bool IsTemporaryName(const char* name, pid_t* writer = nullptr);
    // Removes from folder every temporary whose writing process no longer runs; the number
    // removed.
    static int RemoveLeftovers(const std::string& folder);
    // Removes the temporaries still open in this process when it is ended by SIGINT, SIGTERM,
    // SIGHUP, SIGQUIT or SIGABRT, then lets the signal do what it would have done.
    static void RemoveTemporariesOnSignals();

  private:
    bool ResolveTarget();
    bool CreateTemporary();
    void Discard();

    std::string path;
    std::string finalPath;
    std::string folder; // of finalPath, known before the rename so nothing can fail after it
    std::string temporary;
    std::string reason;
    int handle = -1;
    int signalSlot = -1;
    bool targetExists = false;
    mode_t targetMode = 0;
    uid_t targetOwner = 0;
    gid_t targetGroup = 0;
};

// "it is a FIFO, not a regular file" and the like, for a file of the given st_mode.
std::string NotRegularFileReason(mode_t mode);

// Opens path for reading without ever blocking (a FIFO or a device opens at once) and accepts
// it only when it is a regular file. The descriptor, or -1 with reason set.
int OpenRegularFile(const std::string& path, std::string& reason);
