#pragma once

#include "model/geometry.h"
#include "model/object.h"
#include "model/objectlist.h"

#include <string>

class CPage;
class CComponent;
class CConnection;

// A point of the wiring: a free vertex (a bend, junction or loose end of a wire) or, through
// CConnectionPoint, a pin of a component. Wiring code handles both through this class.
class CVertex : public CObject, public CListHook {
  public:
    // Registers in the page's vertexIds: 0 asks for a new id, any other id is re-used (undo).
    CVertex(CPage* owner, int requestedId = 0);
    ~CVertex() override;

    bool IsPin() const { return component != nullptr; }
    // The page position: pos for a free vertex, its component's corner plus the offset for a pin.
    CPoint GetAbsPos() const;
    void SnapToGrid(int step);
    // Free vertices: logs the point, then turns it.
    void Rotate(int n, CPoint centre);
    // Takes a new id in the other page; ends and counts are the caller's business.
    void MoveToPage(CPage* other);

    int id = 0;
    CPage* page = nullptr;
    // The owning component of a pin; null for a free vertex.
    CComponent* component = nullptr;
    int selected = 0;
    // Number in the document file, set by NumberPoints; bit 31 marks points while a selection
    // is written.
    int fileId = 0;
    int connectionCount = 0;
    int checkCount = 0;
    // Free vertex: position on the page. Pin: offset from its component's top-left corner.
    CPoint pos;
    CPoint savedPos;
    // Scratch slots of the wiring passes, meaningful for free vertices only.
    CConnection* firstConnection = nullptr;
    CConnection* secondConnection = nullptr;
};

// A pin of a component. Whoever creates one sets its component and appends it to the pins.
class CConnectionPoint : public CVertex {
  public:
    using CVertex::CVertex;

    // Moves the pin to the end of other's pins, keeping its offset. Not journalled.
    void MoveToComponent(CComponent* other);
    // Logs the pin, moves it to other and keeps its page position.
    void Rehome(CComponent* other);
    // Texts must not hold a double quote (IsStorableText).
    void SetInnerText(std::string text);
    void SetOuterText(std::string text);

    std::string innerText;
    std::string outerText;
};
