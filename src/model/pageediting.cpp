// The page operations that change what is connected to what: creating components, vertices,
// wires and connections, splitting and re-attaching connections, merging a dropped vertex, and
// moving a pasted scratch page into its target.
#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"

// The component is in the page's list before its creation is logged.
CComponent* CPage::AddComponent() {
    auto* component = new CComponent(this);
    components.push_back(component);
    journal.Log(LOG_COMPONENT_CREATED, component);
    return component;
}

CVertex* CPage::AddVertex(CPoint p) {
    auto* vertex = new CVertex(this);
    vertex->pos = p;
    vertices.push_back(vertex);
    journal.Log(LOG_POINT_CREATED, vertex);
    return vertex;
}

// Two new free vertices are joined by one connection, each with a count of 1; both vertices are
// logged before the connection that uses them.
CConnection* CPage::AddWire() {
    auto* a = new CVertex(this);
    auto* b = new CVertex(this);
    journal.Log(LOG_POINT_CREATED, a);
    journal.Log(LOG_POINT_CREATED, b);
    vertices.push_back(a);
    vertices.push_back(b);
    auto* connection = new CConnection(this);
    connection->id1 = a;
    connection->id2 = b;
    a->connectionCount = 1;
    b->connectionCount = 1;
    connections.push_back(connection);
    journal.Log(LOG_CONNECTION_CREATED, connection);
    return connection;
}

// Each end's count rises by one, so passing the same vertex twice raises its count by two and
// makes a loop.
void CPage::AddConnection(CVertex* a, CVertex* b) {
    auto* connection = new CConnection(this);
    connection->id1 = a;
    connection->id2 = b;
    a->connectionCount += 1;
    b->connectionCount += 1;
    connections.push_back(connection);
    journal.Log(LOG_CONNECTION_CREATED, connection);
}

// The end counts drop, but the vertices stay even at a count of 0; removing them is left to the
// caller.
void CPage::DeleteConnection(CConnection* connection) {
    journal.Log(LOG_CONNECTION_DELETED, connection);
    connection->id1->connectionCount -= 1;
    connection->id2->connectionCount -= 1;
    connections.remove(connection);
    delete connection;
}

// This connection keeps id1 and now ends at point, and a new connection runs from point to the old
// id2. Example: splitting A–B at P gives A–P and P–B; P's count rises by 2, and B's count drops by
// 1 and rises by 1 again.
void CConnection::SplitConnection(CVertex* point) {
    ORV_CHECK(point != id1 && point != id2, "ERR401");
    CVertex* far = id2;
    ReplaceEnd(far, point);
    page->AddConnection(point, far);
}

// A loop is rejected here because both of its ends would match oldEnd. The count moves from the
// old end to the new one.
void CConnection::ReplaceEnd(CVertex* oldEnd, CVertex* newEnd) {
    page->journal.Log(LOG_CONNECTION_CHANGED, this);
    ORV_CHECK(id1 != id2, "ERR420");
    if (id1 == oldEnd) {
        id1 = newEnd;
    } else {
        ORV_CHECK(id2 == oldEnd, "ERR421");
        id2 = newEnd;
    }
    oldEnd->connectionCount -= 1;
    newEnd->connectionCount += 1;
}

// Connections between dragged and target are deleted, not redirected, since redirecting would
// leave a loop on target. All others move their dragged end to target, so dragged ends with a
// count of 0. A free target left with no connection is deleted too, and null is returned; the
// caller must not use target then.
CVertex* CPage::MergePoint(CVertex* target, CVertex* dragged) {
    ORV_CHECK(!dragged->IsPin(), "ERR410");
    for (CConnection* connection = connections.front(); connection != nullptr;) {
        CConnection* next = connections.Next(connection);
        ORV_CHECK(connection->id1 != connection->id2, "ERR1041");
        bool joinsBoth = (connection->id1 == dragged && connection->id2 == target) ||
                         (connection->id1 == target && connection->id2 == dragged);
        if (joinsBoth) {
            DeleteConnection(connection);
        } else if (connection->id1 == dragged || connection->id2 == dragged) {
            journal.Log(LOG_CONNECTION_CHANGED, connection);
            (connection->id1 == dragged ? connection->id1 : connection->id2) = target;
            dragged->connectionCount -= 1;
            target->connectionCount += 1;
        }
        connection = next;
    }
    journal.Log(LOG_POINT_DELETED, dragged);
    ORV_CHECK(vertices.contains(dragged), "ERR1042");
    vertices.remove(dragged);
    ORV_CHECK(dragged->connectionCount == 0, "ERR411");
    delete dragged;
    if (!target->IsPin() && target->connectionCount == 0) {
        journal.Log(LOG_POINT_DELETED, target);
        ORV_CHECK(vertices.contains(target), "ERR412");
        vertices.remove(target);
        delete target;
        return nullptr;
    }
    return target;
}

// A linear scan over all connections, matching either direction.
bool CPage::AreConnected(const CVertex* a, const CVertex* b) const {
    ORV_CHECK(a != b, "ERR446");
    for (const CConnection* connection : connections) {
        if ((connection->id1 == a && connection->id2 == b) ||
            (connection->id1 == b && connection->id2 == a)) {
            return true;
        }
    }
    return false;
}

void CPage::MoveContentsTo(CPage* target) {
    CUndoLog& log = target->journal;
    log.BeginTransaction();
    for (CVertex* vertex : vertices) {
        vertex->MoveToPage(target);
        // Counts restart at 0 and are rebuilt by the connection loop below, so only connections
        // moved from this page are counted.
        vertex->connectionCount = 0;
        log.Log(LOG_POINT_CREATED, vertex);
    }
    for (CComponent* component : components) {
        // The component's own move must not move the pins: each pin is logged after it.
        CObjectList<CConnectionPoint> taken;
        taken.Append(component->pins);
        component->MoveToPage(target);
        log.Log(LOG_COMPONENT_CREATED, component);
        while (!taken.empty()) {
            CConnectionPoint* pin = taken.front();
            taken.remove(pin);
            pin->connectionCount = 0;
            pin->MoveToPage(target);
            component->pins.push_back(pin);
            log.Log(LOG_POINT_CREATED, pin);
        }
    }
    // Connections are logged after all points and pins, so each is logged after both of its ends.
    for (CConnection* connection : connections) {
        connection->MoveToPage(target);
        connection->id1->connectionCount += 1;
        connection->id2->connectionCount += 1;
        log.Log(LOG_CONNECTION_CREATED, connection);
    }
    target->components.Append(components);
    target->vertices.Append(vertices);
    target->connections.Append(connections);
    log.EndTransaction();
}
