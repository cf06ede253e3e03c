#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDiagram;

// A document that a run which did not end cleanly left in the recovery folder.
struct RecoveryEntry {
    std::string dataPath;     // the document, in the document file format
    std::string infoPath;     // where it came from
    std::string originalPath; // the document's own file; empty when it was never saved
    std::string title;
    int64_t savedTime = 0; // seconds since the epoch
    int ownerPid = 0;
};

// What a look through the recovery folder found.
struct RecoveryScan {
    std::vector<RecoveryEntry> leftBehind;
    // Files that are neither this program's recovery files nor its temporaries, and recovery
    // files whose description cannot be read: reported, never touched.
    std::vector<std::string> unknown;
};

// The folder where the editor keeps a copy of every modified document, so that a crash or a
// power cut loses at most the changes since the last copy. Each file carries the id of the
// process that wrote it (orv-<pid>-<slot>.xml with its description in .info); each running
// process holds a lock on orv-<pid>.lock, so another instance can tell a file whose writer is
// still running (never taken) from one whose writer has gone (offered for recovery).
class CRecoveryFolder {
  public:
    explicit CRecoveryFolder(std::string folderPath, int processId = 0);
    ~CRecoveryFolder();
    CRecoveryFolder(const CRecoveryFolder&) = delete;
    CRecoveryFolder& operator=(const CRecoveryFolder&) = delete;

    // Creates the folder when needed and takes this process's lock; false, with Reason set,
    // when the folder cannot be used.
    bool Open();
    bool IsOpen() const { return lockHandle >= 0; }
    const std::string& Reason() const { return reason; }
    const std::string& Folder() const { return folder; }

    // A slot for a document of this process.
    int NewSlot() { return ++lastSlot; }
    std::string DataPath(int slot) const;
    // Writes diagram into its slot through the same safe write as a save; the diagram's modified
    // state is not touched. False, with Reason set, on failure.
    bool Write(int slot, CDiagram& diagram, const std::string& originalPath,
               const std::string& title);
    // Removes the slot's files (a document closed or saved).
    void Remove(int slot);
    // Gives up this process's lock: the run ended cleanly. Files still here (a copy that could
    // neither be opened nor set aside) are offered again at the next start.
    void Close();

    // The files left by processes that no longer run.
    RecoveryScan Scan() const;
    // Takes a file left behind as slot of this process; false when another instance was first.
    bool Claim(const RecoveryEntry& entry, int slot);
    // Moves the slot's files into the sub-folder "kept", where no scan looks; keptPath names
    // the document there. False when they cannot be moved.
    bool SetAside(int slot, std::string* keptPath);
    // Removes the files of an entry left behind.
    void Discard(const RecoveryEntry& entry);

  private:
    std::string InfoPath(int slot) const;
    std::string LockPath(int pid) const;
    bool OwnerRuns(int pid) const;
    void ForgetOwnerLock(int pid) const;

    std::string folder;
    int pid;
    int lockHandle = -1;
    int lastSlot = 0;
    std::string reason;
};
