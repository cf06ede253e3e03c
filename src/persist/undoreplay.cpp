// Taking back the newest step of the journal: its records are replayed newest first. Each replay
// first writes the record that takes it back again, so an undone step becomes a redo step and a
// redone step an undo step, in the same record kinds and replayed by the same code.
#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/formatsupport.h"
#include "persist/recordscanner.h"
#include "persist/undolog.h"
#include "persist/xmlreader.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace {

CVertex* FindPoint(CPage& page, int id) {
    return static_cast<CVertex*>(page.vertexIds.FindObject(id));
}

CConnection* FindConnection(CPage& page, int id) {
    return static_cast<CConnection*>(page.connectionIds.FindObject(id));
}

// The journal reads back only what it wrote itself: a record it cannot read is an internal fault.
void ReadBack(bool ok) {
    ORV_CHECK(ok, "ERR305");
}

// Components that the step being undone has re-created. Their pins were logged in pin order
// before them, so they come back newest first: each goes to the head to restore the order.
using RecreatedComponents = std::unordered_set<const CComponent*>;

// Where the records that take a replay back go. Redo steps also carry, on each record, the
// object's list neighbour and selection: undo appends what it re-creates at the end of its list,
// but redo puts everything back where it stood before the undo. Undo steps keep their own form.
struct Inverse {
    CMemoryOutputStream* out = nullptr;
    bool placed = false;
    // A component that has no type yet (created and undone before it got one) has no record
    // form: the step then cannot be made again.
    bool incomplete = false;
    // Where each stretch of records starts in out, for a redo step (null: not kept).
    std::vector<size_t>* stretches = nullptr;
    size_t records = 0;
};

// Records per stretch of a redo step: small enough that a stretch's tree stays in the cache
// while it is replayed, large enough that starting a parse costs nothing beside it.
constexpr size_t recordsPerStretch = 64;

template <class T>
int IdOf(const T* object) {
    return object == nullptr ? 0 : object->id;
}

int NextId(CPage& page, const CComponent* component) {
    return IdOf(page.components.Next(component));
}

int NextId(CPage& page, const CVertex* point) {
    if (point->IsPin()) {
        const auto* pin = static_cast<const CConnectionPoint*>(point);
        return IdOf(pin->component->pins.Next(pin));
    }
    return IdOf(page.vertices.Next(point));
}

int NextId(CPage& page, const CConnection* connection) {
    return IdOf(page.connections.Next(connection));
}

template <class T>
void Record(Inverse& inverse, CPage& page, int kind, const T* object) {
    if (inverse.out == nullptr || inverse.incomplete) {
        return;
    }
    if constexpr (std::is_same_v<T, CComponent>) {
        if (object->type == nullptr) {
            inverse.incomplete = true;
            return;
        }
    }
    if (inverse.stretches != nullptr && inverse.records++ % recordsPerStretch == 0) {
        inverse.stretches->push_back(inverse.out->GetLength());
    }
    // Written digit by digit: a large step has a record per object.
    CLineBuilder line;
    line.Add("<log id=").Add(kind);
    if (inverse.placed) {
        line.Add(" before=").Add(NextId(page, object)).Add(" selected=").Add(object->selected);
    }
    line.Add(">").WriteLine(*inverse.out);
    WriteLogObject(*inverse.out, kind, object);
    inverse.out->WriteString("</log>\r\n");
}

// A record's own attributes: its kind and, on a record of a redo step, the object that follows
// the one it re-creates (0: none) and the object's selection; -1 where the record has none.
struct RecordHeader {
    int kind = 0;
    int place = -1;
    int selected = -1;
};

const char* const headerNames[3] = {"id", "before", "selected"};

// What the replay carries from record to record: the element readers' matches and the
// record header's, which are read for every record.
struct ReplayCache {
    CReadCache elements;
    CAttributeMatcher header{headerNames, 3};
};

// As GetInt reads a value.
int IntOr(const char* value, int missing) {
    if (value == nullptr) {
        return missing;
    }
    return static_cast<int>(std::clamp<long long>(ParseInteger(value), INT_MIN, INT_MAX));
}

RecordHeader ReadHeader(const CXmlNode* record, CAttributeMatcher& matcher) {
    const char* values[3];
    matcher.Find(record, values);
    return {IntOr(values[0], 0), IntOr(values[1], -1), IntOr(values[2], -1)};
}

template <class T>
void Reselect(const RecordHeader& header, T* object) {
    if (header.selected >= 0) {
        object->selected = header.selected;
    }
}

// Puts object before the object numbered place, found as before; place 0 appends, and so does
// a record without a place.
template <class T, class List>
void Place(List& list, T* object, T* before, int place) {
    if (place < 0) {
        list.push_back(object);
        return;
    }
    ORV_CHECK(place == 0 || (before != nullptr && list.contains(before)), "ERR1142");
    list.insert_before(before, object);
}

void Replay(CPage& page, const CXmlNode* record, RecreatedComponents& recreated, Inverse& inverse,
            ReplayCache& replayCache) {
    ORV_CHECK(record != nullptr, "ERR306");
    const RecordHeader header = ReadHeader(record, replayCache.header);
    int kind = header.kind;
    ORV_CHECK(kind != 0, "ERR308");
    CReadCache& cache = replayCache.elements;
    const CXmlNode* object = record->firstChild;
    ORV_CHECK(object != nullptr, "ERR306");
    int id = GetInt(object, "id", 0);
    int place = header.place;
    bool placed = place >= 0;
    switch (kind) {
    case LOG_POINT_CHANGED: {
        CVertex* point = FindPoint(page, id);
        ORV_CHECK(point != nullptr, "ERR313");
        Record(inverse, page, LOG_POINT_CHANGED, point);
        Reselect(header, point);
        if (!point->IsPin()) {
            ReadBack(ReadVertice(*point, object, true, nullptr, &cache));
            break;
        }
        auto* pin = static_cast<CConnectionPoint*>(point);
        ReadBack(ReadConnectionPoint(*pin, object, true, nullptr, &cache));
        int ownerId = GetInt(object, "co_id", 0);
        if (ownerId != pin->component->id) {
            CComponent* owner = page.FindComponent(ownerId);
            ORV_CHECK(owner != nullptr, "ERR325");
            pin->MoveToComponent(owner);
            if (placed) {
                owner->pins.remove(pin);
                Place(owner->pins, pin, static_cast<CConnectionPoint*>(FindPoint(page, place)),
                      place);
            }
        }
        break;
    }
    case LOG_CONNECTION_CHANGED: {
        CConnection* connection = FindConnection(page, id);
        ORV_CHECK(connection != nullptr, "ERR310");
        Record(inverse, page, LOG_CONNECTION_CHANGED, connection);
        Reselect(header, connection);
        int id1 = 0;
        int id2 = 0;
        ORV_CHECK(ReadConnectionIds(object, id1, id2, nullptr, &cache), "ERR415");
        CVertex* first = FindPoint(page, id1);
        CVertex* second = FindPoint(page, id2);
        ORV_CHECK(first != nullptr && second != nullptr, "ERR323");
        connection->id1->connectionCount -= 1;
        connection->id2->connectionCount -= 1;
        first->connectionCount += 1;
        second->connectionCount += 1;
        connection->id1 = first;
        connection->id2 = second;
        break;
    }
    case LOG_COMPONENT_CHANGED: {
        CComponent* component = page.FindComponent(id);
        ORV_CHECK(component != nullptr, "ERR317");
        Record(inverse, page, LOG_COMPONENT_CHANGED, component);
        Reselect(header, component);
        const CComponentType* before = component->type;
        ReadBack(ReadComponent(*component, object, true, nullptr, &cache));
        // A component read from a file may hold another number of pins than its type defines:
        // the type's places cannot be given to them then, and they keep theirs until their own
        // records of the change (logged whenever a fixed type was involved) put them back.
        const CComponentType* type = component->type;
        if (type != before &&
            (!type->fixedConnection || component->pins.size() == type->connectionPoints.size())) {
            component->ApplyTypePins(type);
        }
        break;
    }
    case LOG_COMPONENT_DELETED: {
        ORV_CHECK(id != 0, "ERR320");
        auto* component = new CComponent(&page, id);
        Place(page.components, component, page.FindComponent(place), place);
        ReadBack(ReadComponent(*component, object, true, nullptr, &cache));
        Reselect(header, component);
        recreated.insert(component);
        Record(inverse, page, LOG_COMPONENT_CREATED, component);
        break;
    }
    case LOG_POINT_DELETED: {
        ORV_CHECK(id != 0, "ERR324");
        int ownerId = GetInt(object, "co_id", 0);
        if (ownerId != 0) {
            CComponent* owner = page.FindComponent(ownerId);
            ORV_CHECK(owner != nullptr, "ERR325");
            auto* pin = new CConnectionPoint(&page, id);
            ReadBack(ReadConnectionPoint(*pin, object, true, nullptr, &cache));
            if (placed) {
                Place(owner->pins, pin, static_cast<CConnectionPoint*>(FindPoint(page, place)),
                      place);
            } else if (recreated.count(owner) != 0) {
                owner->pins.push_front(pin);
            } else {
                owner->pins.push_back(pin);
            }
            pin->component = owner;
            Reselect(header, pin);
            Record(inverse, page, LOG_POINT_CREATED, pin);
        } else {
            auto* vertex = new CVertex(&page, id);
            ReadBack(ReadVertice(*vertex, object, true, nullptr, &cache));
            Place(page.vertices, vertex, FindPoint(page, place), place);
            Reselect(header, vertex);
            Record(inverse, page, LOG_POINT_CREATED, vertex);
        }
        break;
    }
    case LOG_CONNECTION_DELETED: {
        ORV_CHECK(id != 0, "ERR321");
        auto* connection = new CConnection(&page, id);
        int id1 = 0;
        int id2 = 0;
        ORV_CHECK(ReadConnectionIds(object, id1, id2, nullptr, &cache), "ERR322");
        CVertex* first = FindPoint(page, id1);
        CVertex* second = FindPoint(page, id2);
        ORV_CHECK(first != nullptr && second != nullptr, "ERR323");
        first->connectionCount += 1;
        second->connectionCount += 1;
        connection->id1 = first;
        connection->id2 = second;
        Place(page.connections, connection, FindConnection(page, place), place);
        Reselect(header, connection);
        Record(inverse, page, LOG_CONNECTION_CREATED, connection);
        break;
    }
    case LOG_COMPONENT_CREATED: {
        ORV_CHECK(id != 0, "ERR316");
        CComponent* component = page.FindComponent(id);
        ORV_CHECK(component != nullptr, "ERR317");
        ORV_CHECK(component->pins.empty(), "ERR318");
        ORV_CHECK(page.components.contains(component), "ERR319");
        Record(inverse, page, LOG_COMPONENT_DELETED, component);
        page.components.remove(component);
        delete component;
        break;
    }
    case LOG_CONNECTION_CREATED: {
        ORV_CHECK(id != 0, "ERR309");
        CConnection* connection = FindConnection(page, id);
        ORV_CHECK(connection != nullptr, "ERR310");
        ORV_CHECK(page.connections.contains(connection), "ERR311");
        Record(inverse, page, LOG_CONNECTION_DELETED, connection);
        connection->id1->connectionCount -= 1;
        connection->id2->connectionCount -= 1;
        page.connections.remove(connection);
        delete connection;
        break;
    }
    case LOG_POINT_CREATED: {
        ORV_CHECK(id != 0, "ERR312");
        CVertex* point = FindPoint(page, id);
        ORV_CHECK(point != nullptr, "ERR313");
        if (point->IsPin()) {
            auto* pin = static_cast<CConnectionPoint*>(point);
            ORV_CHECK(pin->component->pins.contains(pin), "ERR314");
            Record(inverse, page, LOG_POINT_DELETED, pin);
            pin->component->pins.remove(pin);
        } else {
            ORV_CHECK(page.vertices.contains(point), "ERR315");
            Record(inverse, page, LOG_POINT_DELETED, point);
            page.vertices.remove(point);
        }
        delete point;
        break;
    }
    default:
        ORV_CHECK(false, "ERR308");
    }
}

// Replays the records from first, a list of siblings, newest (last) first.
void ReplayNewestFirst(CPage& page, CXmlNode* first, RecreatedComponents& recreated,
                       Inverse& inverse, ReplayCache& cache) {
    CXmlNode* last = nullptr;
    for (CXmlNode* record = first; record != nullptr; record = record->next) {
        record->back = last;
        last = record;
    }
    for (CXmlNode* record = last; record != nullptr; record = record->back) {
        Replay(page, record, recreated, inverse, cache);
    }
}

// Replays the records of a transaction a stretch at a time, newest stretch first. Each stretch
// is read on its own into a small tree that stays warm while it is replayed; one tree of a
// whole large step would not, and building it would cost more than replaying it. The records
// are the journal's own text, which the record scanner reads; anything it leaves goes to the
// general reader.
void ReplayStretches(CPage& page, const char* text, size_t length,
                     const std::vector<size_t>& stretches, RecreatedComponents& recreated,
                     Inverse& inverse) {
    ORV_CHECK(stretches.size() >= 2 && stretches.back() <= length, "ERR305");
    // Kept by the thread: its storage is ready for the next redo, rather than made and given
    // back around every large one.
    thread_local CRecordScanner scanner;
    // The scanner's names last as long as it does, so one cache serves all its stretches.
    ReplayCache scannedCache;
    std::unique_ptr<CXmlReader> reader;
    for (size_t i = stretches.size() - 1; i > 0; --i) {
        ORV_CHECK(stretches[i - 1] < stretches[i], "ERR305");
        const char* stretch = text + stretches[i - 1];
        size_t stretchLength = stretches[i] - stretches[i - 1];
        if (scanner.Scan(stretch, stretchLength)) {
            const std::vector<CXmlNode*>& scanned = scanner.Elements();
            for (auto record = scanned.rbegin(); record != scanned.rend(); ++record) {
                Replay(page, *record, recreated, inverse, scannedCache);
            }
            continue;
        }
        if (!reader) {
            reader = std::make_unique<CXmlReader>();
            // A stretch starts between the records, inside the transaction.
            reader->SetBaseDepth(1);
        }
        CMemoryInputStream in(stretch, stretchLength);
        ORV_CHECK(reader->Parse(in), "ERR305");
        // The matchers know names by the parse's own strings: each parse gets its own.
        ReplayCache cache;
        ReplayNewestFirst(page, reader->GetRoot(), recreated, inverse, cache);
    }
    scanner.Trim();
}

// Replays the step text (length bytes), newest record first, writing the step that takes the
// replay back into inverse. stretches, when not empty, are where the stretches of a
// transaction's records start and where its records end.
void ReplayStep(CPage& page, const char* text, size_t length, Inverse& inverse,
                const std::vector<size_t>& stretches) {
    RecreatedComponents recreated;
    if (!stretches.empty()) {
        if (inverse.out != nullptr) {
            inverse.out->Printf("<transaction id=%d>\r\n", LOG_TRANSACTION);
        }
        ReplayStretches(page, text, length, stretches, recreated, inverse);
    } else {
        CXmlReader reader;
        CMemoryInputStream in(text, length);
        ORV_CHECK(reader.Parse(in), "ERR305");
        CXmlNode* step = reader.GetRoot();
        ORV_CHECK(step != nullptr, "ERR306");
        int stepId = GetInt(step, "id", 0);
        ORV_CHECK(stepId != 0, "ERR307");
        // The readers carry their attribute matches from one record to the next.
        ReplayCache cache;
        if (stepId != LOG_TRANSACTION) {
            Replay(page, step, recreated, inverse, cache);
            return;
        }
        if (inverse.out != nullptr) {
            inverse.out->Printf("<transaction id=%d>\r\n", LOG_TRANSACTION);
        }
        ReplayNewestFirst(page, step->firstChild, recreated, inverse, cache);
    }
    if (inverse.stretches != nullptr) {
        inverse.stretches->push_back(inverse.out->GetLength());
    }
    if (inverse.out != nullptr) {
        inverse.out->WriteString("</transaction>\r\n");
    }
}

} // namespace

void CUndoLog::Undo(CPage& page) {
    TakeBack(page, true);
}

void CUndoLog::Rollback(CPage& page) {
    TakeBack(page, false);
}

void CUndoLog::TakeBack(CPage& page, bool keepRedo) {
    if (head == tail) {
        return;
    }
    --unsavedSteps;
    head = head == 0 ? slotCount - 1 : head - 1;
    Inverse inverse;
    if (keepRedo) {
        if (redo == nullptr) {
            redo = std::make_unique<RedoSteps>();
        }
        redo->scratch.Reset();
        redo->scratchStretches.clear();
        inverse = {&redo->scratch, true};
        inverse.stretches = &redo->scratchStretches;
    }
    ReplayStep(page, slots->stepText[head], static_cast<size_t>(slots->stepLength[head]), inverse,
               {});
    if (!keepRedo) {
        return;
    }
    if (inverse.incomplete) {
        // The older undone steps build on this one: none of them can be made again either.
        redo->count = 0;
        redo->scratch.Reset();
        return;
    }
    if (redo->text.size() == redo->count) {
        redo->text.emplace_back();
        redo->stretches.emplace_back();
    }
    redo->text[redo->count].assign(redo->scratch.GetData(), redo->scratch.GetLength());
    // A single record has no stretches: the step is read whole.
    redo->stretches[redo->count].swap(redo->scratchStretches);
    if (redo->stretches[redo->count].size() < 2) {
        redo->stretches[redo->count].clear();
    }
    ++redo->count;
    redo->scratch.Reset();
}

void CUndoLog::Redo(CPage& page) {
    if (!CanRedo()) {
        return;
    }
    // The step is rebuilt in the buffer, which an open transaction would be using.
    ORV_CHECK(!inTransaction, "ERR1141");
    CMemoryOutputStream& step = Buffer();
    step.Reset();
    Inverse inverse{&step, false};
    const std::string& text = redo->text[redo->count - 1];
    ReplayStep(page, text.data(), text.size(), inverse, redo->stretches[redo->count - 1]);
    --redo->count;
    CommitStep(false);
}
