// Deleting the selection: the selected objects, everything that cannot stand without them, and
// the selected bend points, whose two segments become one.
#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace {

// One run of DeleteSelection over one page, step by step.
class CSelectionDeleter {
  public:
    explicit CSelectionDeleter(CPage& owner) : page(owner) {}

    void Run() {
        page.CheckIntegrity();
        page.journal.BeginTransaction();
        DeleteSelectedConnections();
        DeleteLooseSelectedEnds();
        DeleteComponentsAndPins();
        DissolveBendPoints();
        DeleteLoops();
        DeleteUnconnectedVertices();
        if (page.journal.IsTransactionEmpty()) {
            page.journal.CancelTransaction();
        } else {
            page.journal.EndTransaction();
        }
        page.CheckIntegrity();
    }

  private:
    // A pin whose connection goes: its component goes, or it goes alone (a pin of a
    // fixed-connection component never goes alone).
    static bool PinGoes(const CVertex* point) {
        if (!point->IsPin()) {
            return false;
        }
        const CComponent* owner = point->component;
        return owner->selected || (point->selected && !owner->type->fixedConnection);
    }

    static bool HasLooseSelectedEnd(const CConnection* connection) {
        return (connection->id1->selected && connection->id1->connectionCount == 1) ||
               (connection->id2->selected && connection->id2->connectionCount == 1);
    }

    void DeleteSelectedConnections() {
        for (CConnection* connection = page.connections.front(); connection != nullptr;) {
            CConnection* next = page.connections.Next(connection);
            if (connection->id1 == connection->id2 || connection->selected ||
                PinGoes(connection->id1) || PinGoes(connection->id2)) {
                page.DeleteConnection(connection);
            }
            connection = next;
        }
    }

    // Passes over the connections, each deleting in list order every connection with a selected
    // end that has no other connection, until a pass deletes nothing. A connection once eligible
    // stays eligible until deleted, so the passes are replayed without walking the whole list:
    // the eligible connections wait in list order, and a pass takes them from its cursor on; a
    // deletion that makes an earlier connection eligible leaves it to the next pass.
    void DeleteLooseSelectedEnds() {
        std::vector<CConnection*> byPosition;
        std::unordered_map<const CVertex*, std::vector<size_t>> atSelectedPoint;
        std::set<size_t> eligible;
        for (CConnection* connection : page.connections) {
            size_t position = byPosition.size();
            byPosition.push_back(connection);
            for (const CVertex* end : {connection->id1, connection->id2}) {
                if (end->selected) {
                    atSelectedPoint[end].push_back(position);
                }
            }
            if (HasLooseSelectedEnd(connection)) {
                eligible.insert(position);
            }
        }
        while (!eligible.empty()) {
            size_t cursor = 0;
            for (auto next = eligible.lower_bound(cursor); next != eligible.end();
                 next = eligible.lower_bound(cursor)) {
                size_t position = *next;
                eligible.erase(next);
                cursor = position + 1;
                CConnection* connection = byPosition[position];
                byPosition[position] = nullptr;
                CVertex* ends[2] = {connection->id1, connection->id2};
                page.DeleteConnection(connection);
                for (const CVertex* end : ends) {
                    // The count of a point reaches 1 once: its last connection becomes eligible.
                    if (end->selected && end->connectionCount == 1) {
                        for (size_t other : atSelectedPoint[end]) {
                            if (byPosition[other] != nullptr) {
                                eligible.insert(other);
                            }
                        }
                    }
                }
            }
        }
    }

    void DeleteComponentsAndPins() {
        for (CComponent* component = page.components.front(); component != nullptr;) {
            CComponent* nextComponent = page.components.Next(component);
            for (CConnectionPoint* pin = component->pins.front(); pin != nullptr;) {
                CConnectionPoint* nextPin = component->pins.Next(pin);
                if (component->selected || (pin->selected && !component->type->fixedConnection)) {
                    page.journal.Log(LOG_POINT_DELETED, pin);
                    ORV_CHECK(pin->connectionCount == 0, "ERR422");
                    component->pins.remove(pin);
                    delete pin;
                }
                pin = nextPin;
            }
            if (component->selected) {
                page.journal.Log(LOG_COMPONENT_DELETED, component);
                page.components.remove(component);
                delete component;
            }
            component = nextComponent;
        }
    }

    static void TakeSlot(CVertex* point, CConnection* connection) {
        if (point->IsPin()) {
            return;
        }
        if (point->firstConnection == nullptr) {
            point->firstConnection = connection;
        } else if (point->secondConnection == nullptr) {
            point->secondConnection = connection;
        }
    }

    // Each selected free vertex with exactly two connections leaves the wire: the other
    // connection takes over the far end of the visited one, which is deleted.
    void DissolveBendPoints() {
        for (CVertex* vertex : page.vertices) {
            vertex->firstConnection = nullptr;
            vertex->secondConnection = nullptr;
        }
        for (CConnection* connection : page.connections) {
            TakeSlot(connection->id1, connection);
            TakeSlot(connection->id2, connection);
        }
        for (CConnection* visited = page.connections.front(); visited != nullptr;) {
            CConnection* next = page.connections.Next(visited);
            // A loop left by an earlier dissolve (both segments of a bend ended at one point)
            // fills both slots of its point: it is not a segment to dissolve, and the next step
            // deletes it.
            if (visited->id1 != visited->id2) {
                Dissolve(visited);
            }
            visited = next;
        }
    }

    void Dissolve(CConnection* visited) {
        CVertex* bend = nullptr;
        CVertex* far = nullptr;
        bool atFirstEnd = visited->id1->selected && visited->id1->connectionCount == 2;
        if (atFirstEnd) {
            bend = visited->id1;
            far = visited->id2;
        } else if (visited->id2->selected && visited->id2->connectionCount == 2) {
            bend = visited->id2;
            far = visited->id1;
        } else {
            return;
        }
        ORV_CHECK(bend->selected && bend->connectionCount == 2, "ERR426");
        if (atFirstEnd) {
            ORV_CHECK(bend->firstConnection != bend->secondConnection, "ERR423");
        } else {
            ORV_CHECK(bend->firstConnection != bend->secondConnection, "ERR427");
        }
        CConnection* other = nullptr;
        if (bend->firstConnection == visited) {
            other = bend->secondConnection;
        } else if (bend->secondConnection == visited) {
            other = bend->firstConnection;
        }
        if (atFirstEnd) {
            ORV_CHECK(other != nullptr, "ERR424");
        } else {
            ORV_CHECK(other != nullptr, "ERR428");
        }
        other->ReplaceEnd(bend, far);
        if (!far->IsPin()) {
            if (far->firstConnection == visited) {
                far->firstConnection = other;
            } else if (far->secondConnection == visited) {
                far->secondConnection = other;
            }
        }
        page.DeleteConnection(visited);
        ORV_CHECK(bend->connectionCount == 0, "ERR430");
    }

    void DeleteLoops() {
        for (CConnection* connection = page.connections.front(); connection != nullptr;) {
            CConnection* next = page.connections.Next(connection);
            if (connection->id1 == connection->id2) {
                page.DeleteConnection(connection);
            }
            connection = next;
        }
    }

    void DeleteUnconnectedVertices() {
        for (CVertex* vertex = page.vertices.front(); vertex != nullptr;) {
            CVertex* next = page.vertices.Next(vertex);
            if (vertex->connectionCount == 0) {
                page.journal.Log(LOG_POINT_DELETED, vertex);
                page.vertices.remove(vertex);
                delete vertex;
            }
            vertex = next;
        }
    }

    CPage& page;
};

} // namespace

void CPage::DeleteSelection() {
    CSelectionDeleter(*this).Run();
}
