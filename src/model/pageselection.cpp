// The selection of a page, which lives in the objects' selected flags, and the edits that move,
// resize, turn and re-order what is selected.
#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"

namespace {

// Half-open: left and top edges are inside, right and bottom are not, so x == r.right is outside.
bool Inside(const CRect& r, int x, int y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool Inside(const CRect& r, CPoint p) {
    return Inside(r, p.x, p.y);
}

CRect Moved(const CRect& box, int dx, int dy) {
    return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

} // namespace

// Copies each component's flag to previousSelected before clearing it; pins, connections and
// vertices keep no copy.
void CPage::ClearSelection() {
    for (CComponent* component : components) {
        component->previousSelected = component->selected;
        component->selected = 0;
        for (CConnectionPoint* pin : component->pins) {
            pin->selected = 0;
        }
    }
    for (CConnection* connection : connections) {
        connection->selected = 0;
    }
    for (CVertex* vertex : vertices) {
        vertex->selected = 0;
    }
}

void CPage::SelectAll() {
    for (CComponent* component : components) {
        component->selected = 1;
        for (CConnectionPoint* pin : component->pins) {
            pin->selected = 1;
        }
    }
    for (CConnection* connection : connections) {
        connection->selected = 1;
    }
    for (CVertex* vertex : vertices) {
        vertex->selected = 1;
    }
}

// Adds to the selection without clearing it. A component needs both corners inside, so its right
// edge must lie strictly left of r.right. Pins are tested one by one at their page position and
// can be selected without their component.
void CPage::SelectInRect(const CRect& r) {
    for (CComponent* component : components) {
        const CRect& box = component->pos;
        if (Inside(r, box.left, box.top) && Inside(r, box.right, box.bottom)) {
            component->selected = 1;
        }
        for (CConnectionPoint* pin : component->pins) {
            if (Inside(r, pin->GetAbsPos())) {
                pin->selected = 1;
            }
        }
    }
    for (CVertex* vertex : vertices) {
        if (Inside(r, vertex->pos)) {
            vertex->selected = 1;
        }
    }
    // Both end points must lie in r.
    for (CConnection* connection : connections) {
        if (Inside(r, connection->id1->GetAbsPos()) && Inside(r, connection->id2->GetAbsPos())) {
            connection->selected = 1;
        }
    }
}

// Must run before the move, as one transaction. A selected component is logged whole; only an
// unselected one has its selected pins logged one by one, as MoveSelection shifts them.
void CPage::RecordMove() {
    journal.BeginTransaction();
    for (const CComponent* component : components) {
        if (component->selected) {
            // Its pins move with it and need no record.
            journal.Log(LOG_COMPONENT_CHANGED, component);
            continue;
        }
        for (const CConnectionPoint* pin : component->pins) {
            if (pin->selected) {
                journal.Log(LOG_POINT_CHANGED, pin);
            }
        }
    }
    for (const CVertex* vertex : vertices) {
        if (vertex->selected) {
            journal.Log(LOG_POINT_CHANGED, vertex);
        }
    }
    journal.EndTransaction();
}

// A resize can shift any pin of a selected component, so each pin is logged, selected or not.
void CPage::RecordResize() {
    journal.BeginTransaction();
    for (const CComponent* component : components) {
        if (!component->selected) {
            continue;
        }
        for (const CConnectionPoint* pin : component->pins) {
            journal.Log(LOG_POINT_CHANGED, pin);
        }
        journal.Log(LOG_COMPONENT_CHANGED, component);
    }
    for (const CVertex* vertex : vertices) {
        if (vertex->selected) {
            journal.Log(LOG_POINT_CHANGED, vertex);
        }
    }
    journal.EndTransaction();
}

void CPage::SavePositions() {
    for (CComponent* component : components) {
        component->savedPos = component->pos;
    }
    for (CVertex* vertex : vertices) {
        vertex->savedPos = vertex->pos;
    }
}

// Needs SavePositions first. Offsets count from the saved place, so a drag passes its total each
// time: calls with 5 then 8 leave a component 8 from its start, not 13.
void CPage::MoveSelectionFromSaved(int dx, int dy) {
    for (CComponent* component : components) {
        if (component->selected) {
            component->pos = Moved(component->savedPos, dx, dy);
        }
    }
    for (CVertex* vertex : vertices) {
        if (vertex->selected) {
            vertex->pos = {vertex->savedPos.x + dx, vertex->savedPos.y + dy};
        }
    }
}

// Offsets add up from the current place; an unselected component passes them to its selected pins.
void CPage::MoveSelection(int dx, int dy) {
    for (CComponent* component : components) {
        if (component->selected) {
            component->pos = Moved(component->pos, dx, dy);
        } else {
            component->MoveSelectedPins(dx, dy);
        }
    }
    for (CVertex* vertex : vertices) {
        if (vertex->selected) {
            vertex->pos = {vertex->pos.x + dx, vertex->pos.y + dy};
        }
    }
}

// At most one of dx and dy may be non-zero. c is both the least width and height allowed and the
// gap kept between the moved edge and the pins.
void CPage::ResizeSelection(int dx, int dy, bool fromLeftOrTop, int c) {
    ORV_CHECK(dx == 0 || dy == 0, "ERR419");
    // Edges 0 to 3 are top, left, bottom and right: dx = -5 with fromLeftOrTop gives 1, the left
    // edge.
    int edge = dx != 0 ? (fromLeftOrTop ? 1 : 3) : (fromLeftOrTop ? 0 : 2);
    for (CComponent* component : components) {
        if (!component->selected) {
            continue;
        }
        component->SaveGeometry();
        CRect& box = component->pos;
        // Moving the left or top edge by a negative amount grows the box: width 40 with dx = -5
        // gives 45.
        int newWidth = box.Width() + (fromLeftOrTop ? -dx : dx);
        int newHeight = box.Height() + (fromLeftOrTop ? -dy : dy);
        if (newWidth < c || newHeight < c) {
            continue;
        }
        CRect extents = component->GetPinExtents();
        switch (edge) {
        case 0:
            box.top += dy;
            // An edge pushed onto or past the pins is set back to c outside the outermost one.
            if (box.top >= extents.top) {
                box.top = extents.top - c;
            }
            break;
        case 1:
            box.left += dx;
            if (box.left >= extents.left) {
                box.left = extents.left - c;
            }
            break;
        case 2:
            box.bottom += dy;
            if (box.bottom <= extents.bottom) {
                box.bottom = extents.bottom + c;
            }
            break;
        default:
            box.right += dx;
            if (box.right <= extents.right) {
                box.right = extents.right + c;
            }
            break;
        }
        component->FollowResizedEdge(edge);
    }
}

// If nothing logged a change, for instance with no selection, the empty transaction is cancelled
// rather than ended.
void CPage::RotateSelection(int n, CPoint centre) {
    journal.BeginTransaction();
    for (CComponent* component : components) {
        if (component->selected) {
            component->Rotate(n, centre);
        }
    }
    for (CVertex* vertex : vertices) {
        if (vertex->selected) {
            vertex->Rotate(n, centre);
        }
    }
    if (journal.IsTransactionEmpty()) {
        journal.CancelTransaction();
    } else {
        journal.EndTransaction();
    }
}

// The component must be on the page; it goes to the head or tail of components, the order every
// walk over them in this file follows.
void CPage::Reorder(CComponent* component, bool toHead) {
    ORV_CHECK(components.contains(component), "ERR431");
    components.remove(component);
    if (toHead) {
        components.push_front(component);
    } else {
        components.push_back(component);
    }
}
