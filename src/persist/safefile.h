#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CFileOutputStream;

// A file that is never left half-written: the bytes go to a temporary file in the
// target's folder, which Commit flushes to the disk and renames over the target. Until then the
// target is untouched; a file that is not committed is removed when this object goes.
class CSafeFile {
  public:
    explicit CSafeFile(std::string targetPath);
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    // Creates the temporary file; false when the folder does not allow it.
    bool Create();
    // The descriptor of the temporary file, for a CFileOutputStream.
    int Handle() const { return handle; }
    // Overwrites bytes already written (and flushed) at offset.
    bool WriteAt(int64_t offset, const char* bytes, size_t length);
    // Flushes out, gives the file the target's permissions, syncs it, closes it and renames it
    // over the target. False, with Reason set and the temporary removed, on any failure.
    bool Commit(CFileOutputStream& out);
    // Records a failure found by the writer itself; Commit will not be called.
    void Fail(std::string why) { reason = std::move(why); }

    const std::string& Path() const { return path; }
    // The system's reason for the last failure.
    const std::string& Reason() const { return reason; }

  private:
    void Discard();

    std::string path;
    std::string temporary;
    std::string reason;
    int handle = -1;
};
