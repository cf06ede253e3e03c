// Finding what lies under the mouse, and placing a pin on a component's border.
#include "editor/orvctrl.h"
#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <algorithm>

namespace {

bool SkippedType(const CComponent* component, bool skipFixed) {
    return skipFixed && component->type != nullptr && component->type->fixedConnection;
}

// A half-open box (left <= x < right, top <= y < bottom) in 64 bits, so that shifting it by any
// stored coordinate cannot overflow.
struct PointBox {
    long long left;
    long long top;
    long long right;
    long long bottom;

    bool Holds(CPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    PointBox Shifted(int dx, int dy) const {
        return {left - dx, top - dy, right - dx, bottom - dy};
    }
};

// GetAbsPos of a connection end, inline: the walk over every connection of a page spends its
// time here.
CPoint EndPosition(const CVertex* point) {
    const CComponent* owner = point->component;
    if (owner == nullptr) {
        return point->pos;
    }
    return {owner->pos.left + point->pos.x, owner->pos.top + point->pos.y};
}

} // namespace

CVertex* COrvCtrl::HitTestPoint(CPoint client, bool skipFixed, const CVertex* excluded) const {
    if (page == nullptr) {
        return nullptr;
    }
    CPoint m = ClientToPage(client);
    // Half-open box of 20 units around the mouse.
    const PointBox box{m.x - 10LL, m.y - 10LL, m.x + 10LL, m.y + 10LL};
    for (const CComponent* component : page->components) {
        if (SkippedType(component, skipFixed)) {
            continue;
        }
        // The box in the component's pin offsets: a pin lies at the corner plus its offset, so
        // each pin costs two comparisons of its stored offset.
        const PointBox offsets = box.Shifted(component->pos.left, component->pos.top);
        for (CConnectionPoint* pin : component->pins) {
            if (pin == excluded) {
                continue;
            }
            ORV_CHECK(pin->component != nullptr, "ERR506");
            if (offsets.Holds(pin->pos)) {
                return pin;
            }
        }
    }
    for (CVertex* vertex : page->vertices) {
        if (vertex != excluded && box.Holds(vertex->pos)) {
            return vertex;
        }
    }
    return nullptr;
}

CConnection* COrvCtrl::HitTestConnection(CPoint client) const {
    if (page == nullptr) {
        return nullptr;
    }
    CPoint m = ClientToPage(client);
    for (CConnection* connection : page->connections) {
        CPoint a = EndPosition(connection->id1);
        CPoint b = EndPosition(connection->id2);
        // A hit lies within sqrt(60) of a foot between the ends, so within 8 of the box of the
        // ends: anything farther is passed over before the exact test.
        if (m.x < std::min(a.x, b.x) - 8LL || m.x > std::max(a.x, b.x) + 8LL ||
            m.y < std::min(a.y, b.y) - 8LL || m.y > std::max(a.y, b.y) + 8LL) {
            continue;
        }
        // 64-bit integers: squared lengths of stored coordinates do not fit in 32 bits.
        long long dx = static_cast<long long>(b.x) - a.x;
        long long dy = static_cast<long long>(b.y) - a.y;
        long long lengthSquared = dx * dx + dy * dy;
        if (lengthSquared == 0) {
            continue;
        }
        long long t =
            (static_cast<long long>(m.x) - a.x) * dx + (static_cast<long long>(m.y) - a.y) * dy;
        if (t <= 0 || t >= lengthSquared) {
            continue;
        }
        double footX = a.x + static_cast<double>(t) * static_cast<double>(dx) /
                                 static_cast<double>(lengthSquared);
        double footY = a.y + static_cast<double>(t) * static_cast<double>(dy) /
                                 static_cast<double>(lengthSquared);
        double ex = m.x - footX;
        double ey = m.y - footY;
        if (ex * ex + ey * ey < 60.0) {
            return connection;
        }
    }
    return nullptr;
}

CComponent* COrvCtrl::HitTestComponent(CPoint client, bool skipFixed, int* part) const {
    if (page == nullptr) {
        return nullptr;
    }
    constexpr long long c = 10;
    CPoint m = ClientToPage(client);
    long long x = m.x;
    long long y = m.y;
    // An edge of any component wins over the inside of every component, so one walk looks for
    // the first edge and remembers the first inside for when no edge is hit.
    CComponent* firstInside = nullptr;
    for (CComponent* component : page->components) {
        const CRect& r = component->pos;
        // Every edge band and the inside lie within the box grown by c (taken in order, so that
        // this holds for a box stored inside out as well).
        if (x < std::min(r.left, r.right) - c || x > std::max(r.left, r.right) + c ||
            y < std::min(r.top, r.bottom) - c || y > std::max(r.top, r.bottom) + c) {
            continue;
        }
        if (SkippedType(component, skipFixed)) {
            continue;
        }
        int edge = -1;
        bool withinHeight = r.top <= y && y <= r.bottom;
        bool withinWidth = r.left <= x && x <= r.right;
        if (r.left - c <= x && x <= r.left + c && withinHeight) {
            edge = HIT_LEFT;
        } else if (r.right - c <= x && x <= r.right + c && withinHeight) {
            edge = HIT_RIGHT;
        } else if (r.top - c <= y && y <= r.top + c && withinWidth) {
            edge = HIT_TOP;
        } else if (r.bottom - c <= y && y <= r.bottom + c && withinWidth) {
            edge = HIT_BOTTOM;
        }
        if (edge >= 0) {
            if (part != nullptr) {
                *part = edge;
            }
            return component;
        }
        if (firstInside == nullptr && r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
            firstInside = component;
        }
    }
    if (firstInside != nullptr && part != nullptr) {
        *part = HIT_INSIDE;
    }
    return firstInside;
}

void COrvCtrl::AttachPinToBorder(CComponent* q, CConnectionPoint* p, CPoint client) const {
    ORV_CHECK(p->component != nullptr, "ERR1002");
    const CRect& r = q->pos;
    int L = r.left;
    int T = r.top;
    int R = r.right;
    int B = r.bottom;
    CPoint m = ClientToPage(client);
    int x = m.x;
    int y = m.y;
    if (L < x && x < R && T < y && y < B) {
        // Onto the nearest edge; on a tie the earlier of top, left, bottom, right.
        int best = HIT_TOP;
        int distance = y - T;
        if (x - L < distance) {
            best = HIT_LEFT;
            distance = x - L;
        }
        if (B - y < distance) {
            best = HIT_BOTTOM;
            distance = B - y;
        }
        if (R - x < distance) {
            best = HIT_RIGHT;
        }
        switch (best) {
        case HIT_TOP:
            y = T;
            break;
        case HIT_LEFT:
            x = L;
            break;
        case HIT_BOTTOM:
            y = B;
            break;
        default:
            x = R;
            break;
        }
    }
    int g = gridStep;
    if (L <= x && x <= R && y <= T) {
        p->pos = {Snap(x - L, g), 0};
    } else if (L <= x && x <= R && y >= B) {
        p->pos = {Snap(x - L, g), B - T};
    } else if (T <= y && y <= B && x <= L) {
        p->pos = {0, Snap(y - T, g)};
    } else if (T <= y && y <= B && x >= R) {
        p->pos = {R - L, Snap(y - T, g)};
    } else if (x < L && y < T) {
        p->pos = {0, 0};
    } else if (x < L && y > B) {
        p->pos = {0, B - T};
    } else if (x > R && y < T) {
        p->pos = {R - L, 0};
    } else if (x > R && y > B) {
        p->pos = {R - L, B - T};
    } else {
        ORV_CHECK(false, "ERR1003");
    }
    if (q != p->component) {
        p->pos.x += q->pos.left - p->component->pos.left;
        p->pos.y += q->pos.top - p->component->pos.top;
    }
}
