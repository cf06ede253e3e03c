#pragma once

#include <vector>

// Device geometry in doubles, for drawing at any zoom: what reaches a toolkit in int pixels is
// first cut down to a box around the window, so that no coordinate overflows and nothing that
// crosses the window is lost.

struct DevicePointD {
    double x = 0;
    double y = 0;
};

struct DeviceBoxD {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool Contains(DevicePointD p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

// How far beyond the window the painted box reaches: far enough that the rounding of a cut end
// does not show in the window, near enough that every toolkit takes the pixels as they are.
constexpr double kDeviceSafeMargin = 1 << 20;

// How far beyond the window, in page units, a line is cut before it is mapped: the safe margin,
// and never less than a thousandth of a unit, so that at the largest scales the cut ends still
// lie outside the window whatever their rounding, while mapping them stays finite.
double PageSafeMargin(double scale);

// Cuts the segment a-b down to the part inside box. False when no part of it is inside or an
// end is not a finite number.
bool ClipSegment(DevicePointD& a, DevicePointD& b, const DeviceBoxD& box);

// The part of a closed polygon inside box (Sutherland-Hodgman; the box is convex). Points that
// are not finite numbers give nothing.
std::vector<DevicePointD> ClipPolygon(const std::vector<DevicePointD>& polygon,
                                      const DeviceBoxD& box);

// The span of a disc on one pixel row y: x from left to right.
struct DiscRow {
    int y = 0;
    double left = 0;
    double right = 0;
};

// The rows firstRow..lastRow that the disc of centre (cx, cy) and radius r crosses, each with
// its span, computed without squaring large numbers. Nothing when the disc is not finite.
std::vector<DiscRow> DiscRows(double cx, double cy, double r, int firstRow, int lastRow);
