// Finding what lies under the mouse, and placing a pin on a component's border.
#include "editor/orvctrl.h"
#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

namespace {

bool SkippedType(const CComponent* component, bool skipFixed) {
    return skipFixed && component->type != nullptr && component->type->fixedConnection;
}

} // namespace

CVertex* COrvCtrl::HitTestPoint(CPoint client, bool skipFixed, const CVertex* excluded) const {
    if (page == nullptr) {
        return nullptr;
    }
    CPoint m = ClientToPage(client);
    // Half-open box of 20 units around the mouse.
    auto inBox = [m](CPoint p) {
        return m.x - 10 <= p.x && p.x < m.x + 10 && m.y - 10 <= p.y && p.y < m.y + 10;
    };
    for (CComponent* component : page->components) {
        if (SkippedType(component, skipFixed)) {
            continue;
        }
        for (CConnectionPoint* pin : component->pins) {
            if (pin == excluded) {
                continue;
            }
            ORV_CHECK(pin->component != nullptr, "ERR506");
            if (inBox(component->PinToPage(pin))) {
                return pin;
            }
        }
    }
    for (CVertex* vertex : page->vertices) {
        if (vertex != excluded && inBox(vertex->pos)) {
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
        CPoint a = connection->id1->GetAbsPos();
        CPoint b = connection->id2->GetAbsPos();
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
    for (CComponent* component : page->components) {
        if (SkippedType(component, skipFixed)) {
            continue;
        }
        const CRect& r = component->pos;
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
    }
    for (CComponent* component : page->components) {
        if (SkippedType(component, skipFixed)) {
            continue;
        }
        const CRect& r = component->pos;
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
            if (part != nullptr) {
                *part = HIT_INSIDE;
            }
            return component;
        }
    }
    return nullptr;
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
