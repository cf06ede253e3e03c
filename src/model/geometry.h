#pragma once

// Page coordinates: signed 32-bit page units, x to the right and y downward.
struct CPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CPoint&) const = default;
};

// (left, top, right, bottom) with left <= right and top <= bottom.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const CRect&) const = default;
};

// Rounds to the nearest multiple of step (step > 0); exact halves go toward zero.
int Snap(int value, int step);
CPoint SnapPoint(CPoint point, int step);
CRect SnapRect(CRect rect, int step);

// Turns a point by n quarter turns to the left about centre; n = -1 is one turn to the right.
CPoint RotatePoint(CPoint point, int n, CPoint centre);
// Turns both corners and puts them back in order.
CRect RotateRect(const CRect& rect, int n, CPoint centre);
