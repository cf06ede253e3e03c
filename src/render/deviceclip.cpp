#include "render/deviceclip.h"

#include <algorithm>
#include <cmath>

double PageSafeMargin(double scale) {
    return std::max(kDeviceSafeMargin / scale, 1e-3);
}

bool ClipSegment(DevicePointD& a, DevicePointD& b, const DeviceBoxD& box) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        return false;
    }
    // Liang-Barsky: the segment is a + t (b - a), t in [0, 1]; each side of the box narrows t.
    // The side that sets a cut end also gives that end's coordinate exactly: interpolated, a
    // far end's huge coordinate would swallow the box's own in rounding.
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double t0 = 0;
    double t1 = 1;
    const double* fixed0 = nullptr; // the side that set t0, and whether it is an x side
    const double* fixed1 = nullptr;
    bool fixed0IsX = false;
    bool fixed1IsX = false;
    auto narrow = [&](double p, double q, const double* side, bool isX) {
        if (p == 0) {
            return q >= 0;
        }
        double t = q / p;
        if (p < 0) {
            if (t > t1) {
                return false;
            }
            if (t > t0) {
                t0 = t;
                fixed0 = side;
                fixed0IsX = isX;
            }
        } else {
            if (t < t0) {
                return false;
            }
            if (t < t1) {
                t1 = t;
                fixed1 = side;
                fixed1IsX = isX;
            }
        }
        return true;
    };
    if (!narrow(-dx, a.x - box.left, &box.left, true) ||
        !narrow(dx, box.right - a.x, &box.right, true) ||
        !narrow(-dy, a.y - box.top, &box.top, false) ||
        !narrow(dy, box.bottom - a.y, &box.bottom, false)) {
        return false;
    }
    DevicePointD start = a;
    auto cut = [&start, dx, dy](double t, const double* side, bool isX) {
        DevicePointD p{start.x + t * dx, start.y + t * dy};
        (isX ? p.x : p.y) = *side;
        return p;
    };
    if (fixed1 != nullptr) {
        b = cut(t1, fixed1, fixed1IsX);
    }
    if (fixed0 != nullptr) {
        a = cut(t0, fixed0, fixed0IsX);
    }
    // Rounding may leave a cut end a hair outside.
    for (DevicePointD* p : {&a, &b}) {
        p->x = std::clamp(p->x, box.left, box.right);
        p->y = std::clamp(p->y, box.top, box.bottom);
    }
    return true;
}

std::vector<DevicePointD> ClipPolygon(const std::vector<DevicePointD>& polygon,
                                      const DeviceBoxD& box) {
    for (const DevicePointD& p : polygon) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return {};
        }
    }
    // Each side of the box in turn keeps what lies on its inner side.
    struct Side {
        bool vertical; // x = edge, else y = edge
        double edge;
        bool keepBelow; // inside when the coordinate is <= edge
    };
    const Side sides[] = {{true, box.left, false},
                          {true, box.right, true},
                          {false, box.top, false},
                          {false, box.bottom, true}};
    std::vector<DevicePointD> current = polygon;
    std::vector<DevicePointD> next;
    for (const Side& side : sides) {
        if (current.empty()) {
            break;
        }
        auto inside = [&side](const DevicePointD& p) {
            double v = side.vertical ? p.x : p.y;
            return side.keepBelow ? v <= side.edge : v >= side.edge;
        };
        auto crossing = [&side](const DevicePointD& a, const DevicePointD& b) {
            double av = side.vertical ? a.x : a.y;
            double bv = side.vertical ? b.x : b.y;
            double t = (side.edge - av) / (bv - av);
            DevicePointD p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            (side.vertical ? p.x : p.y) = side.edge;
            return p;
        };
        next.clear();
        DevicePointD previous = current.back();
        bool previousInside = inside(previous);
        for (const DevicePointD& p : current) {
            bool pInside = inside(p);
            if (pInside != previousInside) {
                next.push_back(crossing(previous, p));
            }
            if (pInside) {
                next.push_back(p);
            }
            previous = p;
            previousInside = pInside;
        }
        current.swap(next);
    }
    return current;
}

std::vector<DiscRow> DiscRows(double cx, double cy, double r, int firstRow, int lastRow) {
    std::vector<DiscRow> rows;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r) || r < 0) {
        return rows;
    }
    double from = std::max<double>(firstRow, std::ceil(cy - r));
    double to = std::min<double>(lastRow, std::floor(cy + r));
    for (double y = from; y <= to; ++y) {
        double d = y - cy;
        // (r - d)(r + d) rather than r² - d²: both factors stay near the scale of the window.
        double half = std::sqrt(std::max((r - d) * (r + d), 0.0));
        rows.push_back({static_cast<int>(y), cx - half, cx + half});
    }
    return rows;
}
