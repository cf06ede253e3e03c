#pragma once

#include "editor/pageobject.h"
#include "model/geometry.h"

#include <vector>

class CPage;
class CComponent;
class CConnectionPoint;
class CVertex;
class CConnection;

// One turn of the mouse wheel or one touchpad scroll, in the control's terms. Angles are in
// eighths of a degree (120 for one notch of a common wheel), pixels as the touchpad gives them;
// a positive y turns the wheel away from the user.
struct WheelInput {
    CPoint position; // client point of the mouse
    int angleX = 0;
    int angleY = 0;
    int pixelX = 0;
    int pixelY = 0;
    bool ctrl = false;
    bool shift = false;
};

// How far one wheel notch scrolls, in client pixels.
inline constexpr int kWheelNotchPixels = 60;
inline constexpr int kWheelNotchAngle = 120;
// Fit leaves this many pixels free around the box.
inline constexpr int kFitMarginPixels = 20;
// The grid shows only when its dots stand at least this far apart.
inline constexpr int kMinGridPixels = 6;
// The wheel and the fit commands keep the zoom within these scales.
inline constexpr double kMinWheelScale = 1e-4;
inline constexpr double kMaxWheelScale = 1e4;

// A scroll bar: its range, the length of the part shown and where that part starts, in steps.
// A step is pixelsPerStep client pixels (1 unless the range would not fit an int); origin is the
// page coordinate of value 0.
struct ScrollBarState {
    int minimum = 0;
    int maximum = 0;
    int pageStep = 1;
    int value = 0;
    double origin = 0;
    double pixelsPerStep = 1;
    bool operator==(const ScrollBarState&) const = default;
};

// The client columns and rows of the grid's dots; every pair is a dot.
struct GridDots {
    std::vector<int> xs;
    std::vector<int> ys;
};

inline bool IsEmpty(const PageObjectRef& target) {
    return target.component == nullptr && target.point == nullptr && target.connection == nullptr;
}

struct ViewportState {
    double centreX = 0;
    double centreY = 0;
    double scale = 1.0;
};

// The box around every component, pin and free vertex of page; false when the page is empty.
bool DrawingBounds(const CPage& page, CRect& box);
// The box of what target names, in page units; false when it is empty.
bool ObjectBounds(const PageObjectRef& target, CRect& box);
// Whether every object target names still belongs to page.
bool PageHolds(const CPage& page, const PageObjectRef& target);
