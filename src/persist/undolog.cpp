// Recording into the journal: records, transactions and the ring of steps.
#include "persist/undolog.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/vertex.h"
#include "persist/documentformat.h"
#include "persist/formatsupport.h"

#include <cstdlib>
#include <cstring>
#include <new>

CUndoLog::CUndoLog() = default;

// Each slot's text comes from realloc in CommitStep, so it is released with free; slots that were
// never filled hold null.
CUndoLog::~CUndoLog() {
    if (slots) {
        for (char* text : slots->stepText) {
            std::free(text);
        }
    }
}

CMemoryOutputStream& CUndoLog::Buffer() {
    if (!buffer) {
        buffer = std::make_unique<CMemoryOutputStream>();
    }
    return *buffer;
}

// Transactions do not nest. Resetting the buffer drops any text that was left uncommitted.
void CUndoLog::BeginTransaction() {
    ORV_CHECK(!inTransaction, "ERR302");
    CMemoryOutputStream& text = Buffer();
    text.Reset();
    inTransaction = 1;
    recordCount = 0;
    text.Printf("<transaction id=%d>\r\n", LOG_TRANSACTION);
}

// Inside a transaction, records pile up in the open step. Outside one, each record starts a fresh
// buffer and becomes a step of its own.
void CUndoLog::StartRecord(int kind) {
    CMemoryOutputStream& text = Buffer();
    if (inTransaction) {
        ++recordCount;
    } else {
        text.Reset();
    }
    text.Printf("<log id=%d>\r\n", kind);
}

// A record outside a transaction is committed at once as a single step.
void CUndoLog::EndRecord() {
    Buffer().WriteString("</log>\r\n");
    if (!inTransaction) {
        Commit();
    }
}

void WriteLogObject(COutputStream& out, int kind, const CComponent* component) {
    ORV_CHECK(kind == LOG_COMPONENT_CHANGED || kind == LOG_COMPONENT_DELETED ||
                  kind == LOG_COMPONENT_CREATED,
              "ERR1063");
    // A creation is taken back by deleting the object, so its record needs only the id.
    if (kind == LOG_COMPONENT_CREATED) {
        CLineBuilder text;
        text.Add("<Component id=").Add(component->id).Add("/>").WriteLine(out);
    } else {
        WriteComponent(*component, out, true);
    }
}

void WriteLogObject(COutputStream& out, int kind, const CVertex* point) {
    ORV_CHECK(kind == LOG_POINT_CHANGED || kind == LOG_POINT_DELETED || kind == LOG_POINT_CREATED,
              "ERR1063");
    if (kind == LOG_POINT_CREATED) {
        CLineBuilder text;
        text.Add("<Vertice id=").Add(point->id).Add("/>").WriteLine(out);
    } else if (point->IsPin()) {
        WriteConnectionPoint(*static_cast<const CConnectionPoint*>(point), out, true);
    } else {
        WriteVertice(*point, out, true);
    }
}

void WriteLogObject(COutputStream& out, int kind, const CConnection* connection) {
    ORV_CHECK(kind == LOG_CONNECTION_CHANGED || kind == LOG_CONNECTION_DELETED ||
                  kind == LOG_CONNECTION_CREATED,
              "ERR1063");
    if (kind == LOG_CONNECTION_CREATED) {
        CLineBuilder text;
        text.Add("<Connection id=").Add(connection->id).Add("/>").WriteLine(out);
    } else {
        WriteConnection(*connection, out, true);
    }
}

void CUndoLog::Log(int kind, const CComponent* component) {
    StartRecord(kind);
    WriteLogObject(Buffer(), kind, component);
    EndRecord();
}

void CUndoLog::Log(int kind, const CVertex* point) {
    StartRecord(kind);
    WriteLogObject(Buffer(), kind, point);
    EndRecord();
}

void CUndoLog::Log(int kind, const CConnection* connection) {
    StartRecord(kind);
    WriteLogObject(Buffer(), kind, connection);
    EndRecord();
}

void CUndoLog::EndTransaction() {
    ORV_CHECK(inTransaction, "ERR303");
    inTransaction = 0;
    Buffer().WriteString("</transaction>\r\n");
    Commit();
}

// Nothing reaches the ring, so unsavedSteps and the redo steps are left as they were.
// BeginTransaction has already made the buffer.
void CUndoLog::CancelTransaction() {
    ORV_CHECK(inTransaction, "ERR301");
    inTransaction = 0;
    buffer->Reset();
}

void CUndoLog::Commit() {
    CommitStep(true);
}

// Redo passes false so that the older undone steps stay redoable. Every other commit forgets them.
void CUndoLog::CommitStep(bool forgetRedo) {
    // A new change makes the undone steps meaningless; their texts stay for reuse.
    if (forgetRedo && redo != nullptr) {
        redo->count = 0;
    }
    if (!slots) {
        slots = std::make_unique<Slots>();
    }
    int* stepCapacity = slots->stepCapacity;
    int* stepLength = slots->stepLength;
    char** stepText = slots->stepText;
    CMemoryOutputStream& text = Buffer();
    ++unsavedSteps;
    // The extra byte holds the terminating zero written after the text.
    size_t needed = text.GetLength() + 1;
    if (static_cast<size_t>(stepCapacity[head]) < needed) {
        size_t capacity = static_cast<size_t>(stepCapacity[head]);
        // The capacity doubles from 1024. For example, 3000 needed bytes in an empty slot give
        // 1024, then 2048, then 4096.
        while (capacity < needed) {
            capacity = capacity == 0 ? 1024 : capacity * 2;
        }
        // A step is the text of one edit; a slot beyond the int range cannot be recorded.
        ORV_CHECK(capacity <= 0x7fffffff, "ERR1064");
        char* grown = static_cast<char*>(std::realloc(stepText[head], capacity));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        stepText[head] = grown;
        stepCapacity[head] = static_cast<int>(capacity);
    }
    // An empty step copies nothing, but it still gets its terminator and counts as a step.
    if (text.GetLength() > 0) {
        std::memcpy(stepText[head], text.GetData(), text.GetLength());
    }
    stepLength[head] = static_cast<int>(text.GetLength());
    stepText[head][text.GetLength()] = '\0';
    head = (head + 1) % slotCount;
    // When head catches up with tail, the ring is full and the oldest step is dropped. This keeps
    // at most slotCount - 1 steps, since head == tail means an empty ring.
    if (head == tail) {
        tail = (tail + 1) % slotCount;
    }
    text.Reset();
}

const char* CUndoLog::StepText(int age) const {
    if (age < 0 || age >= StepCount()) {
        return nullptr;
    }
    // Age 0 is the slot just before head. Adding 2 * slotCount keeps the value non-negative. For
    // example, head 2 and age 4 give (2 - 1 - 4 + 200) % 100 = 97.
    return slots->stepText[(head - 1 - age + 2 * slotCount) % slotCount];
}

const char* CUndoLog::RedoText(int age) const {
    if (age < 0 || age >= RedoCount()) {
        return nullptr;
    }
    // Redo texts are stored oldest first, so age 0 is the last counted entry. Entries past count
    // are kept only for reuse.
    return redo->text[redo->count - 1 - static_cast<size_t>(age)].c_str();
}
