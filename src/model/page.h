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
struct CheckCounters;
class CheckListener;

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
    // Deletes the contents of a page that is going or whose work is done, keeping its name and
    // size: its ids are not given back one by one, as its registries are discarded first.
    void LetContentsGo();
    // Texts must not hold a double quote (IsStorableText).
    void SetName(std::string text);

    // Editing operations (pageediting.cpp, pagedeletion.cpp). Each logs its changes in the
    // journal before it makes them, into the transaction the caller has opened unless it says
    // otherwise.
    // A component without type at (0, 0, 0, 0), appended; the caller places it and calls SetType
    // before anything checks the page.
    CComponent* AddComponent();
    // A free vertex at p without connection; the caller connects it before the page is checked.
    CVertex* AddVertex(CPoint p);
    // Two new free vertices at (0, 0) joined by a new connection, which is returned.
    CConnection* AddWire();
    void AddConnection(CVertex* a, CVertex* b);
    // Logs the connection, detaches it from both ends and destroys it.
    void DeleteConnection(CConnection* connection);
    // Drops the free vertex dragged onto target: connections between the two go, the others move
    // to target, and dragged is deleted. Returns target, or null when target was a free vertex
    // joined only to dragged and was deleted too.
    CVertex* MergePoint(CVertex* target, CVertex* dragged);
    bool AreConnected(const CVertex* a, const CVertex* b) const;
    // Deletes the selection and whatever cannot stand without it, and dissolves selected bend
    // points; one undo step of its own, none when nothing changed.
    void DeleteSelection();
    // Called on a scratch page (a paste): moves every object to target under target's lowest free
    // ids, after target's own objects, as one undo step of target. This page is left empty.
    void MoveContentsTo(CPage* target);

    // Selection and geometric edits (pageselection.cpp). Moves and resizes log nothing: the
    // editor calls RecordMove or RecordResize first, as their undo step.
    void ClearSelection();
    void SelectAll();
    // Adds what lies inside r (left <= x < right, top <= y < bottom) to the selection.
    void SelectInRect(const CRect& r);
    void RecordMove();
    void RecordResize();
    void SavePositions();
    void MoveSelectionFromSaved(int dx, int dy);
    void MoveSelection(int dx, int dy);
    // One edge of every selected component moves by dx or dy (one of them 0), never past the
    // pins on the edges that meet it and never below one step c.
    void ResizeSelection(int dx, int dy, bool fromLeftOrTop, int c);
    // n quarter turns to the left about centre; one undo step, none when nothing is selected.
    void RotateSelection(int n, CPoint centre);
    // To the head of components (picked first, painted first) or to the tail.
    void Reorder(CComponent* component, bool toHead);

    // Consistency check (pagecheck.cpp): adds this page's findings to the counters and selects
    // what it found; the listener, when given, hears of every finding.
    void Check(CheckCounters& counters, CheckListener* listener = nullptr);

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
