/*
 * Keeps a component's box, orientation and pins consistent under placement, type changes, turns
 * and page moves. Pin positions are offsets from the box's top-left corner, so PinToPage and
 * PageToPin convert through pos, and TurnOffset re-derives the offsets when the box turns.
 * ChangeType and Rotate log to page->journal before they change anything, while SetOrientation
 * logs nothing. The component's id lives in the id tables of the page it is on.
 */
#include "model/component.h"

#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

namespace {

// The offset of a pin after n quarter turns of a box of width w and height h.
CPoint TurnOffset(CPoint offset, int n, int w, int h) {
    // Example with w 40, h 20 and n 1: the right-edge pin (40,10) goes to (10,0), on the top edge
    // of the turned box, which is 20 wide and 40 high. n & 3 lets a negative n work, so -1 acts as
    // 3.
    switch (n & 3) {
    case 1:
        return {offset.y, w - offset.x};
    case 2:
        return {w - offset.x, h - offset.y};
    case 3:
        return {h - offset.y, offset.x};
    default:
        return offset;
    }
}

} // namespace

CComponent::CComponent(CPage* owner, int requestedId) : page(owner) {
    id = page->componentIds.Register(this, requestedId);
}

CComponent::~CComponent() {
    page->componentIds.ReleaseId(id);
    pins.DeleteAll();
}

CPoint CComponent::PinToPage(const CConnectionPoint* pin) const {
    return {pos.left + pin->pos.x, pos.top + pin->pos.y};
}

void CComponent::PageToPin(CPoint pagePosition, CConnectionPoint* pin) const {
    pin->pos = {pagePosition.x - pos.left, pagePosition.y - pos.top};
}

void CComponent::SnapPin(CConnectionPoint* pin, int step) {
    ORV_CHECK(pin->component == this, "ERR406");
    // Snaps in page coordinates rather than offsets, so the pin lands on the page grid even when
    // the box corner is off it.
    PageToPin(SnapPoint(PinToPage(pin), step), pin);
}

CConnectionPoint* CComponent::AddPin(int x, int y) {
    auto* pin = new CConnectionPoint(page);
    pin->component = this;
    pin->pos = {x, y};
    pins.push_back(pin);
    page->journal.Log(LOG_POINT_CREATED, pin);
    return pin;
}

CComponent* CComponent::SetType(CComponentType* newType) {
    ORV_CHECK(newType != nullptr, "ERR409");
    type = newType;
    if (type->fixedSize) {
        pos.right = pos.left + type->width;
        pos.bottom = pos.top + type->height;
    }
    if (type->fixedConnection) {
        // Pins are created in the type's definition order, which ApplyTypePins relies on when it
        // pairs pins with definitions by index.
        for (const CConnectionPointDef& definition : type->connectionPoints) {
            AddPin(definition.x, definition.y);
        }
    }
    NoTitle = type->NoTitle;
    return this;
}

void CComponent::ApplyTypePins(const CComponentType* newType) {
    if (!newType->fixedConnection) {
        return;
    }
    ORV_CHECK(pins.size() == newType->connectionPoints.size(), "ERR418");
    // An odd orientation is a quarter turn, so the definition's x and y trade places.
    bool exchanged = orientation == 1 || orientation == 3;
    size_t i = 0;
    for (CConnectionPoint* pin : pins) {
        const CConnectionPointDef& definition = newType->connectionPoints[i++];
        pin->pos =
            exchanged ? CPoint{definition.y, definition.x} : CPoint{definition.x, definition.y};
    }
}

bool CComponent::ChangeType(CComponentType* newType) {
    // Refused before anything is logged or changed, so a false return leaves the journal
    // untouched.
    if (newType->fixedConnection && pins.size() != newType->connectionPoints.size()) {
        return false;
    }
    // Pins that the new type moves, or that undo will move with the old type, are recorded too,
    // before the component: undo restores the component first and then puts them back exactly.
    if (newType->fixedConnection || (type != nullptr && type->fixedConnection)) {
        for (const CConnectionPoint* pin : pins) {
            page->journal.Log(LOG_POINT_CHANGED, pin);
        }
    }
    page->journal.Log(LOG_COMPONENT_CHANGED, this);
    // A quarter-turned fixed box takes the type's height as its width: a 40x20 type at orientation
    // 1 becomes 20 wide and 40 high.
    if (newType->fixedSize) {
        bool exchanged = orientation == 1 || orientation == 3;
        pos.right = pos.left + (exchanged ? newType->height : newType->width);
        pos.bottom = pos.top + (exchanged ? newType->width : newType->height);
    }
    ApplyTypePins(newType);
    type = newType;
    return true;
}

void CComponent::Rotate(int n, CPoint centre) {
    page->journal.Log(LOG_COMPONENT_CHANGED, this);
    // Width and height are taken before the box turns, because TurnOffset needs the old box.
    int w = pos.Width();
    int h = pos.Height();
    pos = RotateRect(pos, n, centre);
    // Two's-complement arithmetic: n = -1 lowers both by one.
    title_side = static_cast<Side>((static_cast<unsigned>(title_side) + n) & 3);
    orientation = static_cast<int>((static_cast<unsigned>(orientation) + n) & 3);
    for (CConnectionPoint* pin : pins) {
        page->journal.Log(LOG_POINT_CHANGED, pin);
        pin->pos = TurnOffset(pin->pos, n, w, h);
    }
}

void CComponent::SetOrientation(int o) {
    int w = pos.Width();
    int h = pos.Height();
    // d is the number of left turns from the current orientation: going from 3 to 0 gives -3 + 4 =
    // 1.
    int d = o - orientation;
    if (d < 0) {
        d += 4;
    }
    ORV_CHECK(d >= 0 && d <= 3, "ERR1039");
    // An odd turn swaps width and height while left and top stay put.
    if (d == 1 || d == 3) {
        pos.right = pos.left + h;
        pos.bottom = pos.top + w;
    }
    for (CConnectionPoint* pin : pins) {
        pin->pos = TurnOffset(pin->pos, d, w, h);
    }
    orientation = o;
}

CPoint CComponent::GetOriginCorner() const {
    switch (orientation) {
    case 0:
        return {pos.left, pos.top};
    case 1:
        return {pos.left, pos.bottom};
    case 2:
        return {pos.right, pos.bottom};
    case 3:
        return {pos.right, pos.top};
    }
    // Reached only when orientation lies outside 0 to 3.
    ORV_CHECK(false, "ERR408");
    return {pos.left, pos.top};
}

void CComponent::MoveToPage(CPage* other) {
    // The id is released while page still names the old page, then issued from the new one.
    page->componentIds.ReleaseId(id);
    id = other->componentIds.IssueId(this);
    page = other;
    for (CConnectionPoint* pin : pins) {
        pin->MoveToPage(other);
    }
}

CConnectionPoint* CComponent::FindPin(int pinId) const {
    // Pins share the page's vertexIds with plain vertices; a non-null component is what marks a
    // pin.
    auto* point = static_cast<CVertex*>(page->vertexIds.FindObject(pinId));
    ORV_CHECK(point != nullptr && point->component != nullptr, "ERR439");
    return static_cast<CConnectionPoint*>(point);
}

void CComponent::SetInnerText(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    innerText = std::move(text);
}

void CComponent::SetOuterText(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    outerText = std::move(text);
}
