#pragma once

#include "model/component.h"
#include "model/connection.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/objectlist.h"
#include "model/objectregistry.h"
#include "model/pointindexmap.h"
#include "model/vertex.h"
#include "persist/undolog.h"

#include <string>

class CDiagram;
class CComponentLibrary;

// The first break of the wiring rules that a page shows, in the order CheckIntegrity looks.
struct CWiringFault {
    enum Kind {
        NONE,
        COMPONENT_WITHOUT_TYPE,    // ERR405
        PIN_WITH_MANY_CONNECTIONS, // ERR1034
        UNCONNECTED_FREE_VERTEX,   // ERR1035
        CONNECTION_TO_ITSELF,      // ERR1036
        PIN_COUNT_MISMATCH,        // ERR1037
        VERTEX_COUNT_MISMATCH,     // ERR1038
    };
    Kind kind = NONE;
    const CComponent* component = nullptr; // the component concerned, when there is one
    const CVertex* point = nullptr;        // the point concerned, when there is one
    const CConnection* connection = nullptr;
};

// One page of a diagram: it owns its components (which own their pins), its free vertices and
// its connections, the three id registries, its undo journal and an optional size.
class CPage : public CObject {
  public:
    // A page of diagram; a paste builds its scratch page without one and names the library.
    explicit CPage(CDiagram* owner, const CComponentLibrary* typeLibrary = nullptr);
    // Deletes every component, then every free vertex, then every connection.
    ~CPage() override;

    // Centred on the origin; the diagram's size where the page has none of its own.
    CRect GetPageRect() const;
    // Gives every point its number in the document file.
    void NumberPoints();
    // File number -> point, pins first, then free vertices; a repeated number finds the last.
    void BuildIndexMap();
    // Recomputes every point's connectionCount from the connections.
    void Recount();
    // The wiring rules hold, or the process ends with the check's code.
    void CheckIntegrity();
    // The same checks for outside input: the first fault found, kind NONE when there is none.
    CWiringFault FindWiringFault();
    CComponent* FindComponent(int componentId) const;
    // Deletes every object; the registries keep their entries, so ids are reused.
    void DeleteContents();
    // Texts must not hold a double quote (IsStorableText).
    void SetName(std::string text);

    CPointIndexMap indexMap;
    CUndoLog journal;
    CObjectRegistry componentIds;
    CObjectRegistry vertexIds;
    CObjectRegistry connectionIds;
    // 0 means the diagram's size.
    int width = 0;
    int height = 0;
    int pdfObject = 0;
    std::string name;
    CDiagram* diagram = nullptr;
    // Where the readers and the journal find component types by name.
    const CComponentLibrary* library = nullptr;
    // Head first is the paint order and the pick order.
    CObjectList<CComponent> components;
    CObjectList<CConnection> connections;
    // Free vertices only; pins live in their components.
    CObjectList<CVertex> vertices;
};
