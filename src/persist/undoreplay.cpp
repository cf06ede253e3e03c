// Taking back the newest step of the journal: its records are replayed newest first.
#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/undolog.h"
#include "persist/xmlreader.h"

#include <unordered_set>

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

void Replay(CPage& page, const CXmlNode* object, int kind, RecreatedComponents& recreated) {
    ORV_CHECK(object != nullptr, "ERR306");
    int id = GetInt(object, "id", 0);
    switch (kind) {
    case LOG_POINT_CHANGED: {
        CVertex* point = FindPoint(page, id);
        ORV_CHECK(point != nullptr, "ERR313");
        if (!point->IsPin()) {
            ReadBack(ReadVertice(*point, object, true, nullptr));
            break;
        }
        auto* pin = static_cast<CConnectionPoint*>(point);
        ReadBack(ReadConnectionPoint(*pin, object, true, nullptr));
        int ownerId = GetInt(object, "co_id", 0);
        if (ownerId != pin->component->id) {
            CComponent* owner = page.FindComponent(ownerId);
            ORV_CHECK(owner != nullptr, "ERR325");
            pin->MoveToComponent(owner);
        }
        break;
    }
    case LOG_CONNECTION_CHANGED: {
        CConnection* connection = FindConnection(page, id);
        ORV_CHECK(connection != nullptr, "ERR310");
        int id1 = 0;
        int id2 = 0;
        ORV_CHECK(ReadConnectionIds(object, id1, id2, nullptr), "ERR415");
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
        const CComponentType* before = component->type;
        ReadBack(ReadComponent(*component, object, true, nullptr));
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
        page.components.push_back(component);
        ReadBack(ReadComponent(*component, object, true, nullptr));
        recreated.insert(component);
        break;
    }
    case LOG_POINT_DELETED: {
        ORV_CHECK(id != 0, "ERR324");
        int ownerId = GetInt(object, "co_id", 0);
        if (ownerId != 0) {
            CComponent* owner = page.FindComponent(ownerId);
            ORV_CHECK(owner != nullptr, "ERR325");
            auto* pin = new CConnectionPoint(&page, id);
            ReadBack(ReadConnectionPoint(*pin, object, true, nullptr));
            if (recreated.count(owner) != 0) {
                owner->pins.push_front(pin);
            } else {
                owner->pins.push_back(pin);
            }
            pin->component = owner;
        } else {
            auto* vertex = new CVertex(&page, id);
            ReadBack(ReadVertice(*vertex, object, true, nullptr));
            page.vertices.push_back(vertex);
        }
        break;
    }
    case LOG_CONNECTION_DELETED: {
        ORV_CHECK(id != 0, "ERR321");
        auto* connection = new CConnection(&page, id);
        int id1 = 0;
        int id2 = 0;
        ORV_CHECK(ReadConnectionIds(object, id1, id2, nullptr), "ERR322");
        CVertex* first = FindPoint(page, id1);
        CVertex* second = FindPoint(page, id2);
        ORV_CHECK(first != nullptr && second != nullptr, "ERR323");
        first->connectionCount += 1;
        second->connectionCount += 1;
        connection->id1 = first;
        connection->id2 = second;
        page.connections.push_back(connection);
        break;
    }
    case LOG_COMPONENT_CREATED: {
        ORV_CHECK(id != 0, "ERR316");
        CComponent* component = page.FindComponent(id);
        ORV_CHECK(component != nullptr, "ERR317");
        ORV_CHECK(component->pins.empty(), "ERR318");
        ORV_CHECK(page.components.contains(component), "ERR319");
        page.components.remove(component);
        delete component;
        break;
    }
    case LOG_CONNECTION_CREATED: {
        ORV_CHECK(id != 0, "ERR309");
        CConnection* connection = FindConnection(page, id);
        ORV_CHECK(connection != nullptr, "ERR310");
        connection->id1->connectionCount -= 1;
        connection->id2->connectionCount -= 1;
        ORV_CHECK(page.connections.contains(connection), "ERR311");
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
            pin->component->pins.remove(pin);
        } else {
            ORV_CHECK(page.vertices.contains(point), "ERR315");
            page.vertices.remove(point);
        }
        delete point;
        break;
    }
    default:
        ORV_CHECK(false, "ERR308");
    }
}

} // namespace

void CUndoLog::Undo(CPage& page) {
    if (head == tail) {
        return;
    }
    --unsavedSteps;
    head = head == 0 ? slotCount - 1 : head - 1;
    CXmlReader reader;
    CMemoryInputStream in(slots->stepText[head], static_cast<size_t>(slots->stepLength[head]));
    ORV_CHECK(reader.Parse(in), "ERR305");
    CXmlNode* step = reader.GetRoot();
    ORV_CHECK(step != nullptr, "ERR306");
    int stepId = GetInt(step, "id", 0);
    ORV_CHECK(stepId != 0, "ERR307");
    RecreatedComponents recreated;
    if (stepId != LOG_TRANSACTION) {
        Replay(page, step->firstChild, stepId, recreated);
        return;
    }
    CXmlNode* last = nullptr;
    for (CXmlNode* record = step->firstChild; record != nullptr; record = record->next) {
        record->back = last;
        last = record;
    }
    for (CXmlNode* record = last; record != nullptr; record = record->back) {
        int kind = GetInt(record, "id", 0);
        ORV_CHECK(kind != 0, "ERR308");
        Replay(page, record->firstChild, kind, recreated);
    }
}
