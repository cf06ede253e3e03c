/*
 * Gives points their page ids and geometry. A vertex takes its id from its page's vertexIds when
 * built and gives it back when destroyed. A pin reaches the page through its component's position.
 */
#include "model/vertex.h"

#include "model/component.h"
#include "model/enums.h"
#include "model/page.h"

CVertex::CVertex(CPage* owner, int requestedId) : page(owner) {
    id = page->vertexIds.Register(this, requestedId);
}

CVertex::~CVertex() {
    page->vertexIds.ReleaseId(id);
}

CPoint CVertex::GetAbsPos() const {
    if (component != nullptr) {
        return component->PinToPage(static_cast<const CConnectionPoint*>(this));
    }
    return pos;
}

void CVertex::SnapToGrid(int step) {
    if (component != nullptr) {
        component->SnapPin(static_cast<CConnectionPoint*>(this), step);
    } else {
        pos = SnapPoint(pos, step);
    }
}

void CVertex::Rotate(int n, CPoint centre) {
    page->journal.Log(LOG_POINT_CHANGED, this);
    pos = RotatePoint(pos, n, centre);
}

void CVertex::MoveToPage(CPage* other) {
    page->vertexIds.ReleaseId(id);
    // The id is given up in the old page before the other page issues a new one; page is switched
    // last.
    id = other->vertexIds.IssueId(this);
    page = other;
}

void CConnectionPoint::MoveToComponent(CComponent* other) {
    ORV_CHECK(component->pins.contains(this), "ERR400");
    component->pins.remove(this);
    other->pins.push_back(this);
    component = other;
}

void CConnectionPoint::Rehome(CComponent* other) {
    page->journal.Log(LOG_POINT_CHANGED, this);
    CComponent* old = component;
    MoveToComponent(other);
    // Keeps the page position: old corner (10, 10), new corner (30, 5) and offset (4, 0) give
    // offset (-16, 5), still page point (14, 10).
    pos.x += old->pos.left - other->pos.left;
    pos.y += old->pos.top - other->pos.top;
}

void CConnectionPoint::SetInnerText(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    innerText = std::move(text);
}

void CConnectionPoint::SetOuterText(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    outerText = std::move(text);
}
