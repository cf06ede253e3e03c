/*
 * Shared rounding and placement arithmetic for drawers: int endpoints become calls to the virtual
 * MoveTo and LineTo, values become ints by ceiling with clamping, orientations become quarter-turn
 * rotations about a corner of the device box, and text anchors become start points from the text's
 * extent and alignment.
 */
#include "render/drawer.h"

#include "model/check.h"

#include <climits>
#include <cmath>

void CDrawer::Line(int x1, int y1, int x2, int y2) {
    MoveTo(static_cast<double>(x1), static_cast<double>(y1));
    LineTo(static_cast<double>(x2), static_cast<double>(y2));
}

int CeilToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double up = std::ceil(value);
    if (up >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (up <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(up);
}

TurningTransform MakeTurningTransform(int o, double left, double top, double right, double bottom) {
    ORV_CHECK(o >= 0 && o <= 3, "ERR1014");
    static const double cosines[4] = {1, 0, -1, 0};
    static const double sines[4] = {0, 1, 0, -1};
    // A left turn by o quarters is the angle of 4 - o quarters in these tables: o 1 gives k 3, so
    // m11 0, m12 -1, m21 1, m22 0, anchored at (left, bottom).
    int k = o == 0 ? 0 : 4 - o;
    // 0 - sine rather than -sine: a turn by 0 or 180 degrees carries no negative zero.
    TurningTransform transform{cosines[k], sines[k], 0.0 - sines[k], cosines[k], left, top};
    switch (k) {
    case 1:
        transform.dx = right;
        break;
    case 2:
        transform.dx = right;
        transform.dy = bottom;
        break;
    case 3:
        transform.dy = bottom;
        break;
    default:
        break;
    }
    return transform;
}

namespace {

// Offset from the anchor to the start of the text along its reading direction.
double AlongOffset(int hAlign, double width) {
    // Width 40: hAlign 1 gives 0, 2 gives -40, and any other value -20.
    return hAlign == 1 ? 0.0 : hAlign == 2 ? -width : -width / 2;
}

// Offset from the anchor to the top edge of the text across its reading direction.
double AcrossOffset(int vAlign, double height) {
    return vAlign == 1 ? 0.0 : vAlign == 2 ? -height : -height / 2;
}

} // namespace

TextStart PlaceText(double x, double y, int direction, int hAlign, int vAlign, double width,
                    double height, double topToLine) {
    if (direction == 0) {
        ORV_CHECK(hAlign >= 1 && hAlign <= 3, "ERR1011");
        ORV_CHECK(vAlign >= 1 && vAlign <= 3, "ERR1010");
        return {x + AlongOffset(hAlign, width), y + AcrossOffset(vAlign, height) + topToLine};
    }
    ORV_CHECK(direction == 1, "ERR1012");
    ORV_CHECK(hAlign >= 1 && hAlign <= 3, "ERR1004");
    ORV_CHECK(vAlign >= 1 && vAlign <= 3, "ERR1005");
    // Reading upward, the along offset is subtracted from y: hAlign 2 and width 40 start the text
    // at y + 40, so the text ends at the anchor.
    return {x + AcrossOffset(vAlign, height) + topToLine, y - AlongOffset(hAlign, width)};
}

int ExportFontSize(int documentFontSize) {
    return documentFontSize < 1 ? 12 : documentFontSize;
}
