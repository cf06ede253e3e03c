#pragma once

#include "model/enums.h"
#include "model/geometry.h"
#include "model/object.h"
#include "model/objectlist.h"
#include "model/vertex.h"

#include <string>

class CPage;
class CComponentType;

// A placed instance of a library type: a box on the page with its pins, a title (outerText) and
// an inner text. The component owns its pins; the type is the library's.
class CComponent : public CObject, public CListHook {
  public:
    // Registers in the page's componentIds: 0 asks for a new id, any other id is re-used (undo).
    CComponent(CPage* owner, int requestedId = 0);
    // Releases the id and deletes every pin.
    ~CComponent() override;

    CPoint PinToPage(const CConnectionPoint* pin) const;
    void PageToPin(CPoint pagePosition, CConnectionPoint* pin) const;
    void SnapPin(CConnectionPoint* pin, int step);
    // Creates a pin at offset (x, y), appends it and logs its creation.
    CConnectionPoint* AddPin(int x, int y);
    // Binds a new component to its type: size and pins of a fixed type, NoTitle.
    CComponent* SetType(CComponentType* newType);
    // Puts the pins at the positions the type defines (fixed-connection types only).
    void ApplyTypePins(const CComponentType* newType);
    // False, with nothing changed, when a fixed-connection type defines another pin count.
    bool ChangeType(CComponentType* newType);
    // n quarter turns to the left about centre, journalled.
    void Rotate(int n, CPoint centre);
    // Turns to orientation o (0 to 3) keeping the top-left corner; not journalled.
    void SetOrientation(int o);
    // Where the top-left corner of the unturned box lies now.
    CPoint GetOriginCorner() const;
    // Takes new ids in the other page for the component and every pin.
    void MoveToPage(CPage* other);
    // The pin registered under id in the page; it must exist and be a pin.
    CConnectionPoint* FindPin(int pinId) const;
    // Texts must not hold a double quote (IsStorableText).
    void SetInnerText(std::string text);
    void SetOuterText(std::string text);

    // Geometric edits (componentgeometry.cpp). Edges: 0 top, 1 left, 2 bottom, 3 right.
    // savedPos of the box and of every pin.
    void SaveGeometry();
    // In page coordinates: the x span of the pins inside the top and bottom edges and the y span
    // of those inside the left and right edges; the box turned inside out when there are none.
    CRect GetPinExtents() const;
    // After one edge moved from savedPos: the pins follow it or keep their page positions.
    void FollowResizedEdge(int edge);
    // Moves the selected pins; a pin on the border never leaves it.
    void MoveSelectedPins(int dx, int dy);

    int id = 0;
    int NoTitle = 0;
    HAlign in_h_align = HALIGN_CENTER;
    VAlign in_v_align = VALIGN_CENTER;
    CComponentType* type = nullptr;
    HAlign title_align = HALIGN_CENTER;
    Side title_side = SIDE_TOP;
    int revertTitle = 0;
    int revertInner = 0;
    CPage* page = nullptr;
    CRect pos;
    CRect savedPos;
    int selected = 0;
    int previousSelected = 0;
    // Quarter turns to the left: 0 to 3.
    int orientation = 0;
    // Owned, in file order.
    CObjectList<CConnectionPoint> pins;
    std::string innerText;
    std::string outerText;
};
