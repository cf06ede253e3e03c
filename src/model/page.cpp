/*
 * Handles a page's teardown, file numbering and wiring checks over its three object lists.
 * Teardown discards the three registries before deleting any object, so ids released during the
 * deletion are ignored. BuildIndexMap keys on the fileId values that NumberPoints assigns, so
 * numbering comes first. FindWiringFault compares the stored connectionCount, which Recount sets,
 * against a count it rebuilds from the connections.
 */
#include "model/page.h"

#include "model/check.h"
#include "model/diagram.h"

CPage::CPage(CDiagram* owner, const CComponentLibrary* typeLibrary)
    : diagram(owner), library(typeLibrary) {
    // A scratch page has no diagram and keeps the library it was given; otherwise a null library
    // becomes the diagram's.
    if (library == nullptr && diagram != nullptr) {
        library = diagram->library;
    }
}

CPage::~CPage() {
    LetContentsGo();
}

void CPage::LetContentsGo() {
    componentIds.Discard();
    vertexIds.Discard();
    connectionIds.Discard();
    DeleteContents();
}

void CPage::DeleteContents() {
    components.DeleteAll();
    vertices.DeleteAll();
    connections.DeleteAll();
    // Cleared last, as it holds pointers to the pins and vertices just deleted.
    indexMap.Clear();
}

void CPage::SetName(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    name = std::move(text);
}

CRect CPage::GetPageRect() const {
    // Zero falls back to the diagram's size, and to 0 without a diagram.
    int w = width != 0 ? width : (diagram != nullptr ? diagram->width : 0);
    int h = height != 0 ? height : (diagram != nullptr ? diagram->height : 0);
    // Integer halves: w = 1001 gives horizontal bounds -500 and 500, as division truncates toward
    // zero.
    return {-w / 2, -h / 2, w / 2, h / 2};
}

void CPage::NumberPoints() {
    // Unsigned arithmetic: a page beyond the capacity of the file form must not overflow here;
    // the writer refuses such a page before it writes it.
    unsigned c = 0;
    for (CComponent* component : components) {
        ++c;
        unsigned k = 0;
        for (CConnectionPoint* pin : component->pins) {
            // The component's ordinal fills the bits from 16 up and the pin's ordinal the low
            // bits: the third pin of the second component gets (2 << 16) + 3 = 131075.
            pin->fileId = static_cast<int>((c << 16) + ++k);
        }
    }
    int v = 0;
    for (CVertex* vertex : vertices) {
        vertex->fileId = ++v;
    }
}

void CPage::BuildIndexMap() {
    for (CComponent* component : components) {
        for (CConnectionPoint* pin : component->pins) {
            indexMap.Set(pin->fileId, pin);
        }
    }
    for (CVertex* vertex : vertices) {
        indexMap.Set(vertex->fileId, vertex);
    }
}

void CPage::Recount() {
    for (CComponent* component : components) {
        for (CConnectionPoint* pin : component->pins) {
            // Counts are zeroed first because the connection loop only adds to them.
            pin->connectionCount = 0;
        }
    }
    for (CVertex* vertex : vertices) {
        vertex->connectionCount = 0;
    }
    for (CConnection* connection : connections) {
        // Each connection adds one to each end, so a connection from a point to itself counts
        // twice there.
        connection->id1->connectionCount += 1;
        connection->id2->connectionCount += 1;
    }
}

CWiringFault CPage::FindWiringFault() {
    CWiringFault fault;
    for (CComponent* component : components) {
        if (component->type == nullptr) {
            return {CWiringFault::COMPONENT_WITHOUT_TYPE, component, nullptr, nullptr};
        }
        for (CConnectionPoint* pin : component->pins) {
            // checkCount is zeroed in the same passes that check the stored counts; the connection
            // pass then rebuilds it independently of connectionCount.
            pin->checkCount = 0;
            if (pin->connectionCount > 1) {
                return {CWiringFault::PIN_WITH_MANY_CONNECTIONS, component, pin, nullptr};
            }
        }
    }
    for (CVertex* vertex : vertices) {
        vertex->checkCount = 0;
        if (vertex->connectionCount < 1) {
            return {CWiringFault::UNCONNECTED_FREE_VERTEX, nullptr, vertex, nullptr};
        }
    }
    for (CConnection* connection : connections) {
        if (connection->id1 == connection->id2) {
            return {CWiringFault::CONNECTION_TO_ITSELF, nullptr, connection->id1, connection};
        }
        // A pin stored with connectionCount 1 that no connection reaches ends with checkCount 0,
        // giving PIN_COUNT_MISMATCH.
        connection->id1->checkCount += 1;
        connection->id2->checkCount += 1;
    }
    for (CComponent* component : components) {
        for (CConnectionPoint* pin : component->pins) {
            if (pin->checkCount != pin->connectionCount) {
                return {CWiringFault::PIN_COUNT_MISMATCH, component, pin, nullptr};
            }
        }
    }
    for (CVertex* vertex : vertices) {
        if (vertex->checkCount != vertex->connectionCount) {
            return {CWiringFault::VERTEX_COUNT_MISMATCH, nullptr, vertex, nullptr};
        }
    }
    return fault;
}

void CPage::CheckIntegrity() {
    // Each fault kind fails with the code listed beside it in CWiringFault.
    switch (FindWiringFault().kind) {
    case CWiringFault::NONE:
        return;
    case CWiringFault::COMPONENT_WITHOUT_TYPE:
        ORV_CHECK(false, "ERR405");
        break;
    case CWiringFault::PIN_WITH_MANY_CONNECTIONS:
        ORV_CHECK(false, "ERR1034");
        break;
    case CWiringFault::UNCONNECTED_FREE_VERTEX:
        ORV_CHECK(false, "ERR1035");
        break;
    case CWiringFault::CONNECTION_TO_ITSELF:
        ORV_CHECK(false, "ERR1036");
        break;
    case CWiringFault::PIN_COUNT_MISMATCH:
        ORV_CHECK(false, "ERR1037");
        break;
    case CWiringFault::VERTEX_COUNT_MISMATCH:
        ORV_CHECK(false, "ERR1038");
        break;
    }
}

CComponent* CPage::FindComponent(int componentId) const {
    return static_cast<CComponent*>(componentIds.FindObject(componentId));
}
