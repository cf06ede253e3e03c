// Finding the way around a page: fitting, the wheel, the scroll bars, the grid and showing one
// object.
#include "editor/editlimits.h"
#include "editor/orvctrl.h"
#include "model/page.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A fitted box is never smaller than this, so a lone vertex does not zoom in without end.
constexpr int kMinFitExtent = 100;
// Scroll bar ranges stay well inside an int.
constexpr double kMaxScrollSteps = 1e9;

// Grows the box to take in the point. The first point seeds a zero-size box and sets found, so
// callers learn whether anything was added. For example, (5,8) then (2,10) give left 2, top 8,
// right 5, bottom 10.
void Include(CRect& box, bool& found, CPoint p) {
    if (!found) {
        box = {p.x, p.y, p.x, p.y};
        found = true;
        return;
    }
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
}

// Orders the corners first, so a rectangle stored with left greater than right still adds its true
// extent.
void IncludeRect(CRect& box, bool& found, const CRect& r) {
    Include(box, found, {std::min(r.left, r.right), std::min(r.top, r.bottom)});
    Include(box, found, {std::max(r.left, r.right), std::max(r.top, r.bottom)});
}

double ClampScale(double scale) {
    return std::clamp(scale, kMinWheelScale, kMaxWheelScale);
}

} // namespace

// Takes in every component's rectangle, each pin at its page position and each free vertex. It
// returns false on a page with none of these, and then leaves the box unset.
bool DrawingBounds(const CPage& page, CRect& box) {
    bool found = false;
    for (const CComponent* component : page.components) {
        IncludeRect(box, found, component->pos);
        for (const CConnectionPoint* pin : component->pins) {
            Include(box, found, component->PinToPage(pin));
        }
    }
    for (const CVertex* vertex : page.vertices) {
        Include(box, found, vertex->pos);
    }
    return found;
}

// A connection adds both of its end points, so its box spans the whole line between them.
bool ObjectBounds(const PageObjectRef& target, CRect& box) {
    bool found = false;
    if (target.component != nullptr) {
        IncludeRect(box, found, target.component->pos);
    }
    if (target.point != nullptr) {
        Include(box, found, target.point->GetAbsPos());
    }
    if (target.connection != nullptr) {
        Include(box, found, target.connection->id1->GetAbsPos());
        Include(box, found, target.connection->id2->GetAbsPos());
    }
    return found;
}

// Every part the reference names must be found on the page. Only pointers are compared, so a
// reference to a deleted object is turned away before anything in it is read.
bool PageHolds(const CPage& page, const PageObjectRef& target) {
    auto holdsComponent = [&page](const CComponent* component) {
        return std::find(page.components.begin(), page.components.end(), component) !=
               page.components.end();
    };
    if (target.component != nullptr && !holdsComponent(target.component)) {
        return false;
    }
    if (target.point != nullptr) {
        // A pin is looked for among the pins of the page's components, a free vertex among its
        // vertices, before anything of it is followed: a point of a deleted object is gone.
        bool held = std::find(page.vertices.begin(), page.vertices.end(), target.point) !=
                    page.vertices.end();
        // The search stops at the first component whose pins hold the point.
        for (const CComponent* component : page.components) {
            if (held) {
                break;
            }
            held = std::find(component->pins.begin(), component->pins.end(), target.point) !=
                   component->pins.end();
        }
        if (!held) {
            return false;
        }
    }
    if (target.connection != nullptr && std::find(page.connections.begin(), page.connections.end(),
                                                  target.connection) == page.connections.end()) {
        return false;
    }
    return true;
}

// Sets the scale so the box fills the window less a margin on each side, and centres on the box.
// For example, with a usable area of 600 by 400 and a box 400 wide and 100 high, the ratios are
// 1.5 and 4; the smaller, 1.5, is taken so both sides fit, then clamped to the wheel's limits.
void COrvCtrl::FitRect(const CRect& box) {
    MeasureClient();
    int w = clientRect.right;
    int h = clientRect.bottom;
    if (w <= 0 || h <= 0) {
        return;
    }
    // A zero-width box, such as a lone vertex, counts as 100 wide.
    double boxWidth = std::max<double>(static_cast<double>(box.right) - box.left, kMinFitExtent);
    double boxHeight = std::max<double>(static_cast<double>(box.bottom) - box.top, kMinFitExtent);
    // A window too small for the margins uses all of itself.
    int usableWidth = w > 4 * kFitMarginPixels ? w - 2 * kFitMarginPixels : w;
    int usableHeight = h > 4 * kFitMarginPixels ? h - 2 * kFitMarginPixels : h;
    scale = ClampScale(std::min(usableWidth / boxWidth, usableHeight / boxHeight));
    centreX = (static_cast<double>(box.left) + box.right) / 2;
    centreY = (static_cast<double>(box.top) + box.bottom) / 2;
    RecreateFont();
    host.Repaint();
}

void COrvCtrl::FitPage() {
    if (page == nullptr) {
        return;
    }
    StopFitting();
    FitRect(pageRect);
}

// The flag is set after FitDrawing, because FitDrawing clears fitting first; with it set, later
// resizes fit again.
void COrvCtrl::FitDrawingOnceSized() {
    FitDrawing();
    keepFitting = true;
}

void COrvCtrl::FitDrawing() {
    if (page == nullptr) {
        return;
    }
    StopFitting();
    ClientSize size = host.GetClientSize();
    if (size.width <= 0 || size.height <= 0) {
        // A window with no size yet cannot be fitted, so the fit is left for OnResize to do once
        // it has one.
        fitPending = true;
        return;
    }
    CRect box;
    FitRect(DrawingBounds(*page, box) ? box : pageRect);
}

void COrvCtrl::OnResize() {
    MeasureClient();
    if (fitPending || keepFitting) {
        // FitDrawing stops fitting, so the flag is saved and put back; otherwise only the first
        // resize would refit.
        bool keep = keepFitting;
        FitDrawing();
        keepFitting = keep;
    }
}

void COrvCtrl::SetViewport(const ViewportState& viewport) {
    centreX = viewport.centreX;
    centreY = viewport.centreY;
    scale = viewport.scale;
    StopFitting();
    RecreateFont();
    host.Repaint();
}

void COrvCtrl::OnWheel(const WheelInput& wheel) {
    if (mode == MODE_PAN) {
        return; // the pan drag holds the centre
    }
    StopFitting();
    MeasureClient();
    if (wheel.ctrl) {
        // Zoom about the mouse: the page point under it stays there. A whole notch gives the
        // factors of the keys, parts of notches (fine wheels, touchpads) their share of them.
        int delta = wheel.angleY != 0 ? wheel.angleY : wheel.pixelY;
        // The notch angle is preferred; pixel deltas are used only when no angle came.
        if (delta == 0) {
            return;
        }
        double notches = static_cast<double>(delta) / kWheelNotchAngle;
        // Each notch up multiplies the scale by 1.5 and each notch down by 0.75. Half a notch up
        // gives 1.5^0.5, about 1.22.
        double factor = notches > 0 ? std::pow(1.5, notches) : std::pow(0.75, -notches);
        PagePointD under = ClientToPageExact(wheel.position);
        double newScale = ClampScale(scale * factor);
        // At a clamp limit the scale cannot change, so no repaint is done.
        if (newScale == scale) {
            return;
        }
        scale = newScale;
        // Solved so that half the width plus (under.x minus centreX) times scale equals the mouse
        // x again: the page point stays under the cursor.
        centreX = under.x - (static_cast<double>(wheel.position.x) - clientRect.right / 2) / scale;
        centreY = under.y - (static_cast<double>(wheel.position.y) - clientRect.bottom / 2) / scale;
        RecreateFont();
        host.Repaint();
        return;
    }
    // Touchpads give the distance in pixels; wheels in notches.
    double dx = 0;
    double dy = 0;
    if (wheel.pixelX != 0 || wheel.pixelY != 0) {
        dx = wheel.pixelX;
        dy = wheel.pixelY;
    } else {
        dx = static_cast<double>(wheel.angleX) * kWheelNotchPixels / kWheelNotchAngle;
        dy = static_cast<double>(wheel.angleY) * kWheelNotchPixels / kWheelNotchAngle;
    }
    if (wheel.shift && dx == 0) {
        std::swap(dx, dy); // Shift turns the wheel's vertical scroll into a horizontal one
    }
    if (dx == 0 && dy == 0) {
        return;
    }
    // Dividing by the scale turns screen pixels into page units. At scale 2, a 40-pixel scroll
    // moves the centre 20 units.
    centreX -= dx / scale;
    centreY -= dy / scale;
    host.Repaint();
}

// The range spans the page rectangle, the drawing and the current view. When that range in pixels
// would pass kMaxScrollSteps, each step stands for several pixels: 3e9 pixels give 3 pixels per
// step. With no window size or no page, a default state is returned.
ScrollBarState COrvCtrl::GetScrollBar(bool horizontal) const {
    ScrollBarState state;
    int length = horizontal ? clientRect.right : clientRect.bottom;
    if (length <= 0 || page == nullptr) {
        return state;
    }
    CRect world = pageRect;
    CRect drawing;
    if (DrawingBounds(*page, drawing)) {
        world = {std::min(world.left, drawing.left), std::min(world.top, drawing.top),
                 std::max(world.right, drawing.right), std::max(world.bottom, drawing.bottom)};
    }
    double centre = horizontal ? centreX : centreY;
    double viewStart = centre - (length / 2) / scale;
    double viewEnd = viewStart + length / scale;
    // The part shown always lies within the range, however far it was panned.
    double low = std::min<double>(horizontal ? world.left : world.top, viewStart);
    double high = std::max<double>(horizontal ? world.right : world.bottom, viewEnd);
    double totalPixels = (high - low) * scale;
    state.pixelsPerStep = std::max(1.0, totalPixels / kMaxScrollSteps);
    state.origin = low;
    double steps = scale / state.pixelsPerStep;
    state.pageStep = std::max(1, static_cast<int>(std::lround(length / state.pixelsPerStep)));
    state.value = static_cast<int>(std::lround((viewStart - low) * steps));
    // The maximum is never below the value, so the thumb stays in range.
    state.maximum =
        std::max(state.value, static_cast<int>(std::lround((high - low) * steps)) - state.pageStep);
    return state;
}

// Reverses GetScrollBar: value v gives a view start of origin plus v times pixelsPerStep over
// scale. The state must come from GetScrollBar for the same axis and an unchanged scale.
void COrvCtrl::ScrollTo(bool horizontal, int value, const ScrollBarState& state) {
    int length = horizontal ? clientRect.right : clientRect.bottom;
    double viewStart = state.origin + value * state.pixelsPerStep / scale;
    StopFitting();
    double centre = viewStart + (length / 2) / scale;
    (horizontal ? centreX : centreY) = centre;
    host.Repaint();
}

// No dots are made when grid lines would fall closer than kMinGridPixels on screen. Dots lie only
// where the visible area and the page rectangle overlap.
GridDots COrvCtrl::BuildGridDots() const {
    GridDots dots;
    if (page == nullptr || gridStep * scale < kMinGridPixels) {
        return dots;
    }
    // The part of the page inside the window, in page units.
    PagePointD topLeft = ClientToPageExact({0, 0});
    PagePointD bottomRight = ClientToPageExact({clientRect.right, clientRect.bottom});
    auto axis = [this](double from, double to, int low, int high, bool horizontal) {
        std::vector<int> positions;
        double first = std::max<double>(from, low);
        double last = std::min<double>(to, high);
        if (first > last) {
            return positions;
        }
        // These give the grid multiples inside the range: step 10, first 23 and last 58 give k
        // from 3 to 5, so 30, 40 and 50. The index is a long long, so a far-panned view does not
        // overflow it.
        long long k = static_cast<long long>(std::ceil(first / gridStep));
        long long end = static_cast<long long>(std::floor(last / gridStep));
        positions.reserve(static_cast<size_t>(std::max(0LL, end - k + 1)));
        for (; k <= end; ++k) {
            double v = static_cast<double>(k) * gridStep;
            CPoint p = horizontal ? PageToClientD(v, 0) : PageToClientD(0, v);
            positions.push_back(horizontal ? p.x : p.y);
        }
        return positions;
    };
    dots.xs = axis(topLeft.x, bottomRight.x, pageRect.left, pageRect.right, true);
    dots.ys = axis(topLeft.y, bottomRight.y, pageRect.top, pageRect.bottom, false);
    return dots;
}

// Selects the object and brings it into view. A reference not on the page is ignored. Any mouse
// action is ended and the old selection cleared before the named parts are selected and kept as
// the hit objects.
void COrvCtrl::RevealObject(const PageObjectRef& target) {
    if (page == nullptr || IsEmpty(target) || !PageHolds(*page, target)) {
        return;
    }
    if (mode != MODE_IDLE) {
        EndMouseAction();
    }
    page->ClearSelection();
    ForgetCurrentObjects();
    if (target.component != nullptr) {
        target.component->selected = 1;
        hitComponent = target.component;
    }
    if (target.point != nullptr) {
        target.point->selected = 1;
        hitPoint = target.point;
    }
    if (target.connection != nullptr) {
        target.connection->selected = 1;
        hitConnection = target.connection;
    }
    StopFitting();
    CRect box;
    ObjectBounds(target, box);
    MeasureClient();
    CRect shown = PageRectToClient(box);
    // Compares the object's size on screen at the current scale with the window less its margins.
    // If it does not fit, the view zooms to fit it; if it does, only the centre moves.
    bool fits = shown.Width() <= clientRect.right - 2 * kFitMarginPixels &&
                shown.Height() <= clientRect.bottom - 2 * kFitMarginPixels;
    if (!fits) {
        FitRect(box);
        return;
    }
    // When a point is named, it becomes the centre even if a component is named too.
    if (target.point != nullptr) {
        // A pin found with its component stands in the middle itself.
        CPoint at = target.point->GetAbsPos();
        centreX = at.x;
        centreY = at.y;
    } else {
        centreX = (static_cast<double>(box.left) + box.right) / 2;
        centreY = (static_cast<double>(box.top) + box.bottom) / 2;
    }
    host.Repaint();
}
