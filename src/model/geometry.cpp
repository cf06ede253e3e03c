/*
 * Grid snapping and quarter-turn rotation of points and rectangles in page coordinates.
 */
#include "model/geometry.h"

#include "model/check.h"

#include <algorithm>

int Snap(int value, int step) {
    // q truncates toward zero and r keeps the sign of value. Snap(8, 5) has r 3 > 2 and gives 10,
    // Snap(-8, 5) has r -3 < -2 and gives -10, and Snap(7, 5) gives 5.
    int q = value / step;
    int r = value - q * step;
    if (r > step / 2) {
        q += 1;
    } else if (r < (-step) / 2) {
        q -= 1;
    }
    return q * step;
}

CPoint SnapPoint(CPoint point, int step) {
    return {Snap(point.x, step), Snap(point.y, step)};
}

CRect SnapRect(CRect rect, int step) {
    return {Snap(rect.left, step), Snap(rect.top, step), Snap(rect.right, step),
            Snap(rect.bottom, step)};
}

CPoint RotatePoint(CPoint point, int n, CPoint centre) {
    int dx = point.x - centre.x;
    int dy = point.y - centre.y;
    switch (n & 3) {
    case 0:
        return {centre.x + dx, centre.y + dy};
    case 1:
        // This is a left turn with y downward: (1, 0) from the centre goes to (0, -1), which is
        // above it.
        return {centre.x + dy, centre.y - dx};
    case 2:
        return {centre.x - dx, centre.y - dy};
    case 3:
        return {centre.x - dy, centre.y + dx};
    }
    ORV_CHECK(false, "ERR407");
    return point;
}

CRect RotateRect(const CRect& rect, int n, CPoint centre) {
    CPoint a = RotatePoint({rect.left, rect.top}, n, centre);
    CPoint b = RotatePoint({rect.right, rect.bottom}, n, centre);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
