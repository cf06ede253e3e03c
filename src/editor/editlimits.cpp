/*
 * Keeps the coordinates an edit writes within ±kEditLimit. Small helpers test values and
 * rectangles, hold a shift at the limit or slide a rectangle inward. SelectionBounds gathers the
 * box of what the selection carries, and the move, resize and rotation predicates test a planned
 * edit against it before it is made. Throughout, an object may end beyond the limit only as far
 * out as it already was.
 */
#include "editor/editlimits.h"

#include "model/component.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <algorithm>

namespace {

// The first point seeds the box, so the box's value on entry is never read; any records that a
// point has come.
void Include(CRect& box, bool& any, CPoint p) {
    if (!any) {
        box = {p.x, p.y, p.x, p.y};
        any = true;
        return;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}

// The span may not end further out than the limits, or than it already was.
bool SpanAllowed(long long low, long long high, int oldLow, int oldHigh) {
    // A bound widens to the old end when that end already lies beyond the limit. With oldLow =
    // -kEditLimit - 5, low may reach -kEditLimit - 5 but not -kEditLimit - 6.
    return low >= std::min<long long>(-kEditLimit, oldLow) &&
           high <= std::max<long long>(kEditLimit, oldHigh);
}

} // namespace

bool InEditRange(long long value) {
    return value >= -kEditLimit && value <= kEditLimit;
}

bool RectInEditRange(const CRect& rect) {
    return InEditRange(rect.left) && InEditRange(rect.top) && InEditRange(rect.right) &&
           InEditRange(rect.bottom);
}

int ClampShift(int shift, int low, int high) {
    // least is the most negative shift that keeps low at or above -kEditLimit, never above 0, so a
    // span already past that edge may still stay put or move inward. most does the same for high.
    // With low = -kEditLimit + 3 and shift -10, least is -3, so the result is -3.
    long long least = std::min<long long>(0, -static_cast<long long>(kEditLimit) - low);
    long long most = std::max<long long>(0, static_cast<long long>(kEditLimit) - high);
    return static_cast<int>(std::clamp<long long>(shift, least, most));
}

bool FitIntoEditRange(CRect& rect) {
    // No shift fits a rect that is wider or taller than 2 * kEditLimit.
    if (static_cast<long long>(rect.right) - rect.left > 2LL * kEditLimit ||
        static_cast<long long>(rect.bottom) - rect.top > 2LL * kEditLimit) {
        return false;
    }
    int dx = 0;
    int dy = 0;
    // Once the size fits, only one side of an axis can stick out. Moving that side to the limit
    // leaves the other side inside as well.
    if (rect.left < -kEditLimit) {
        dx = -kEditLimit - rect.left;
    } else if (rect.right > kEditLimit) {
        dx = kEditLimit - rect.right;
    }
    if (rect.top < -kEditLimit) {
        dy = -kEditLimit - rect.top;
    } else if (rect.bottom > kEditLimit) {
        dy = kEditLimit - rect.bottom;
    }
    rect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    return true;
}

bool SelectionBounds(const CPage& page, bool loosePins, CRect& box) {
    bool any = false;
    for (const CComponent* component : page.components) {
        // A selected component adds its two corners and no pins. Pins count on their own only when
        // their component is not selected and loosePins is set.
        if (component->selected) {
            Include(box, any, {component->pos.left, component->pos.top});
            Include(box, any, {component->pos.right, component->pos.bottom});
        } else if (loosePins) {
            for (const CConnectionPoint* pin : component->pins) {
                if (pin->selected) {
                    Include(box, any, pin->GetAbsPos());
                }
            }
        }
    }
    for (const CVertex* vertex : page.vertices) {
        if (vertex->selected) {
            Include(box, any, vertex->pos);
        }
    }
    return any;
}

bool MoveKeepsSelectionStorable(const CPage& page, int dx, int dy) {
    CRect box;
    if (!SelectionBounds(page, true, box)) {
        // With nothing selected, every move is allowed.
        return true;
    }
    // The whole box is held as one span, so one object near the edge limits the move of everything
    // selected.
    if (ClampShift(dx, box.left, box.right) != dx || ClampShift(dy, box.top, box.bottom) != dy) {
        return false;
    }
    for (const CComponent* component : page.components) {
        if (component->selected) {
            continue;
        }
        for (const CConnectionPoint* pin : component->pins) {
            // A loose pin is tested by pin->pos, as a one-point span on each axis, not by the
            // absolute position the box used.
            if (pin->selected &&
                !(SpanAllowed(static_cast<long long>(pin->pos.x) + dx,
                              static_cast<long long>(pin->pos.x) + dx, pin->pos.x, pin->pos.x) &&
                  SpanAllowed(static_cast<long long>(pin->pos.y) + dy,
                              static_cast<long long>(pin->pos.y) + dy, pin->pos.y, pin->pos.y))) {
                return false;
            }
        }
    }
    return true;
}

bool ResizeKeepsSelectionStorable(const CPage& page, int step) {
    for (const CComponent* component : page.components) {
        if (!component->selected) {
            continue;
        }
        const CRect& r = component->pos;
        // A selected component's left and top go down by step and its right and bottom go up by
        // step. Its width and height plus step may not exceed kEditLimit. Unselected components
        // are never examined.
        if (!InEditRange(static_cast<long long>(r.left) - step) ||
            !InEditRange(static_cast<long long>(r.top) - step) ||
            !InEditRange(static_cast<long long>(r.right) + step) ||
            !InEditRange(static_cast<long long>(r.bottom) + step) ||
            static_cast<long long>(r.right) - r.left + step > kEditLimit ||
            static_cast<long long>(r.bottom) - r.top + step > kEditLimit) {
            return false;
        }
    }
    return true;
}

bool RotationKeepsSelectionStorable(const CPage& page, int quarterTurns, CPoint centre) {
    CRect box;
    // Loose pins are left out of the box here; the box holds only selected components and
    // vertices.
    if (!SelectionBounds(page, false, box)) {
        return true;
    }
    // Every coordinate involved is within twice the limit of the centre, so the turn itself
    // cannot overflow.
    CRect turned = RotateRect(box, quarterTurns, centre);
    // Each axis of the turned box goes through SpanAllowed, so a box already beyond the limit may
    // turn as long as it reaches no further out.
    if (!SpanAllowed(turned.left, turned.right, box.left, box.right) ||
        !SpanAllowed(turned.top, turned.bottom, box.top, box.bottom)) {
        return false;
    }
    for (const CComponent* component : page.components) {
        if (!component->selected) {
            continue;
        }
        // A turned pin offset is one of x, y, width - x and height - y.
        long long w = component->pos.Width();
        long long h = component->pos.Height();
        for (const CConnectionPoint* pin : component->pins) {
            // Only w - x and h - y are tested, since x and y are the pin's present offsets.
            if (!InEditRange(w - pin->pos.x) || !InEditRange(h - pin->pos.y)) {
                return false;
            }
        }
    }
    return true;
}

bool TypeIsPlaceable(const CComponentType& type) {
    // The size is tested only with fixedSize, and must lie in 0 to kEditLimit. Pin definitions are
    // tested only when fixedConnection is set.
    if (type.fixedSize && (type.width < 0 || type.height < 0 || type.width > kEditLimit ||
                           type.height > kEditLimit)) {
        return false;
    }
    if (type.fixedConnection) {
        for (const CConnectionPointDef& definition : type.connectionPoints) {
            if (!InEditRange(definition.x) || !InEditRange(definition.y)) {
                return false;
            }
        }
    }
    return true;
}
