#pragma once

#include "persist/streams.h"

#include <memory>
#include <string>
#include <vector>

class CPage;
class CComponent;
class CVertex;
class CConnection;

// Record kinds of the journal. A transaction's element carries 1 in the same attribute.
enum LogKind {
    LOG_TRANSACTION = 1,
    LOG_POINT_CHANGED = 2,
    LOG_CONNECTION_CHANGED = 3,
    LOG_COMPONENT_CHANGED = 4,
    LOG_COMPONENT_DELETED = 5,
    LOG_POINT_DELETED = 6,
    LOG_CONNECTION_DELETED = 7,
    LOG_COMPONENT_CREATED = 8,
    LOG_CONNECTION_CREATED = 9,
    LOG_POINT_CREATED = 10,
};

// The object text of a record of kind: the journal form of the object's state, or its id for the
// kinds that record a creation.
void WriteLogObject(COutputStream& out, int kind, const CComponent* component);
void WriteLogObject(COutputStream& out, int kind, const CVertex* point);
void WriteLogObject(COutputStream& out, int kind, const CConnection* connection);

// A page's undo journal. Before each change the editing operations log what is needed to take
// it back (the state before, or the id of what was created) as XML text; one transaction, or one
// record outside a transaction, is one undo step. The newest 99 steps are kept in a ring of 100
// slots whose blocks are reused and only grow. Undo replays the newest step, newest record first.
class CUndoLog {
  public:
    static constexpr int slotCount = 100;

    CUndoLog();
    ~CUndoLog();
    CUndoLog(const CUndoLog&) = delete;
    CUndoLog& operator=(const CUndoLog&) = delete;

    void BeginTransaction();
    // kind 2, 6 and 10 take a point, 3, 7 and 9 a connection, 4, 5 and 8 a component.
    void Log(int kind, const CComponent* component);
    void Log(int kind, const CVertex* point);
    void Log(int kind, const CConnection* connection);
    void EndTransaction();
    void CancelTransaction();
    bool IsTransactionEmpty() const { return recordCount == 0; }
    bool CanUndo() const { return head != tail; }
    // Takes back the newest step on page (the page that owns this journal) and keeps what it took
    // back as a redo step.
    void Undo(CPage& page);
    // Undo that keeps no redo step: a caller taking back its own step that failed part-way.
    void Rollback(CPage& page);
    // Whether an undone step can be made again; a new step forgets every undone one.
    bool CanRedo() const { return redo != nullptr && redo->count > 0; }
    // Makes the newest undone step again, as it stood before its undo, and commits it as a step.
    void Redo(CPage& page);
    int RedoCount() const { return redo == nullptr ? 0 : static_cast<int>(redo->count); }
    // The text of a kept redo step, newest first; for tests and diagnostics.
    const char* RedoText(int age) const;

    // The text of a kept step, newest first (age 0); for tests and diagnostics.
    const char* StepText(int age) const;
    int StepCount() const { return (head - tail + slotCount) % slotCount; }

    int recordCount = 0;
    // Steps committed since the last save or load; an undo lowers it and may make it negative.
    int unsavedSteps = 0;
    int inTransaction = 0;
    int head = 0;
    int tail = 0;
    // The ring's slots. A page that is never edited never needs them, so they are made with the
    // first step: a document of many pages costs no more than its contents.
    struct Slots {
        int stepCapacity[slotCount] = {};
        int stepLength[slotCount] = {};
        char* stepText[slotCount] = {};
    };
    std::unique_ptr<Slots> slots;

  private:
    // What undo took back, as records of the same kinds that replay it. Allocated at the first
    // undo; the texts are reused like the ring's slots.
    struct RedoSteps {
        std::vector<std::string> text;
        // Per text of a transaction: where every stretch of its records starts, then where its
        // records end (empty for a single record). Redo reads a large step a stretch at a time.
        std::vector<std::vector<size_t>> stretches;
        size_t count = 0;
        CMemoryOutputStream scratch;
        std::vector<size_t> scratchStretches;
    };

    // Where the open step is written; made with the first step, like the slots.
    CMemoryOutputStream& Buffer();
    void StartRecord(int kind);
    void EndRecord();
    void Commit();
    void CommitStep(bool forgetRedo);
    void TakeBack(CPage& page, bool keepRedo);

    std::unique_ptr<CMemoryOutputStream> buffer;
    std::unique_ptr<RedoSteps> redo;
};
