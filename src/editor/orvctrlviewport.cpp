// The mapping between page units and client pixels, zoom, pan and the page shown.
#include "editor/editlimits.h"
#include "editor/orvctrl.h"
#include "model/diagram.h"
#include "model/page.h"
#include "render/drawer.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Rounding toward positive infinity, then held within what a page can store.
int ToPageUnit(double value) {
    // E.g. -2.5 becomes -2 and 2.1 becomes 3.
    return static_cast<int>(std::clamp<long long>(CeilToInt64(value), -kEditLimit, kEditLimit));
}

// The next scale of a zoom, unless it would leave the normal doubles: a scale of 0 or infinity
// would map every point alike, and no zoom could bring the view back.
double NextScale(double scale, double factor) {
    double next = scale * factor;
    return std::isfinite(next) && next >= DBL_MIN ? next : scale;
}

// A client coordinate: half the client size plus the scaled offset, held within int.
int ToClient(int half, double offset) {
    // Added in long long: half 400 and offset 12.3 give 413; an offset past INT_MAX gives INT_MAX.
    return static_cast<int>(std::clamp<long long>(half + CeilToInt64(offset), INT_MIN, INT_MAX));
}

} // namespace

COrvCtrl::COrvCtrl(COrvHost& owner) : host(owner) {}

CPoint COrvCtrl::PageToClient(CPoint p) const {
    return PageToClientD(p.x, p.y);
}

CPoint COrvCtrl::PageToClientD(double x, double y) const {
    // Width 800, centreX 100, scale 2 and x 110 give 400 + ceil(20) = 420.
    return {ToClient(clientRect.right / 2, (x - centreX) * scale),
            ToClient(clientRect.bottom / 2, (y - centreY) * scale)};
}

DevicePointD COrvCtrl::PageToClientExact(double x, double y) const {
    // No int clamp, so far points can come out huge or infinite; SelectionMarksOf clips them.
    return {clientRect.right / 2 + std::ceil((x - centreX) * scale),
            clientRect.bottom / 2 + std::ceil((y - centreY) * scale)};
}

CRect COrvCtrl::PageRectToClient(const CRect& r) const {
    return PageRectToClientD(r.left, r.top, r.right, r.bottom);
}

CRect COrvCtrl::PageRectToClientD(double left, double top, double right, double bottom) const {
    CPoint topLeft = PageToClientD(left, top);
    CPoint bottomRight = PageToClientD(right, bottom);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

CPoint COrvCtrl::ClientToPage(CPoint p) const {
    PagePointD exact = ClientToPageExact(p);
    return {ToPageUnit(exact.x), ToPageUnit(exact.y)};
}

PagePointD COrvCtrl::ClientToPageExact(CPoint p) const {
    // The inverse of PageToClientD: client 420 with width 800, scale 2 and centreX 100 gives (420
    // - 400) / 2 + 100 = 110.
    return {(static_cast<double>(p.x) - clientRect.right / 2) / scale + centreX,
            (static_cast<double>(p.y) - clientRect.bottom / 2) / scale + centreY};
}

CRect COrvCtrl::ClientRectToPage(const CRect& r) const {
    CPoint topLeft = ClientToPage({r.left, r.top});
    CPoint bottomRight = ClientToPage({r.right, r.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void COrvCtrl::MeasureClient() {
    ClientSize size = host.GetClientSize();
    // The origin stays at 0, 0, so right and bottom are the width and height the mappings halve.
    clientRect = {0, 0, size.width, size.height};
}

void COrvCtrl::ZoomIn() {
    StopFitting();
    // Zooming in then out does not restore the scale: 1.5 * 0.75 = 1.125.
    scale = NextScale(scale, 1.5);
    RecreateFont();
    host.Repaint();
}

void COrvCtrl::ZoomOut() {
    StopFitting();
    scale = NextScale(scale, 0.75);
    RecreateFont();
    host.Repaint();
}

void COrvCtrl::RecreateFont() {
    DisplayFont font;
    int fontSize = 12;
    if (page != nullptr && page->diagram != nullptr) {
        font.faceName = page->diagram->fontname;
        fontSize = page->diagram->fontsize;
    }
    // Stored negated; the max with -INT_MAX keeps the negation from overflowing. Size 12 at scale
    // 1.5 gives -18.
    font.characterHeight = -std::max(CeilToInt(fontSize * scale), -INT_MAX);
    host.RecreateFont(font);
}

void COrvCtrl::CentreOnCursor() {
    StopFitting();
    PagePointD centre = ClientToPageExact(host.GetCursorPos());
    centreX = centre.x;
    centreY = centre.y;
    // The new centre maps to half the client size, so the pointer moves to the control's middle.
    host.SetCursorPos(PageToClientD(centreX, centreY));
}

void COrvCtrl::PanTo(CPoint client) {
    StopFitting();
    // Dragging 30 pixels right at scale 2 puts the centre 15 units left of where it was at the
    // press, so the drawing follows the pointer.
    centreX = savedCentreX - (static_cast<double>(client.x) - downPoint.x) / scale;
    centreY = savedCentreY - (static_cast<double>(client.y) - downPoint.y) / scale;
}

void COrvCtrl::AttachPage(CPage* shown) {
    if (mode != MODE_IDLE) {
        EndMouseAction();
    }
    // The hit pointers belong to the page shown before, so they are cleared only when the page
    // changes.
    if (shown != page) {
        ForgetCurrentObjects();
    }
    page = shown;
    pageRect = page != nullptr ? page->GetPageRect() : CRect{};
    host.Repaint();
}

void COrvCtrl::ForgetCurrentObjects() {
    hitComponent = nullptr;
    hitPoint = nullptr;
    hitConnection = nullptr;
}
