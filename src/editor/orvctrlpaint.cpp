// What a repaint of the control draws: the page on its grey surround and the selection marks.
#include "editor/orvctrl.h"
#include "editor/selectionmarks.h"
#include "model/check.h"
#include "model/page.h"
#include "model/selectedobjects.h"
#include "persist/componentlibrary.h"
#include "render/drawer.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Clamps a 64-bit value into int range, so 3000000000 becomes INT_MAX.
int Saturate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Half the size of a selected pin's circle: the large one where the type draws connection dots.
int PinMarkSize(const CComponent* component) {
    // A component without a type gets the small size of 4.
    return component->type != nullptr && component->type->connectionDot ? 10 : 4;
}

// Cuts the bands from first on down to box, in 64 bits; bands it leaves empty are dropped.
void ClipBands(std::vector<PatternBand>& bands, size_t first, const DeviceBoxD& box) {
    // kept is the write index of an in-place compaction: survivors are copied down in order, and
    // bands before first are never touched.
    size_t kept = first;
    for (size_t i = first; i < bands.size(); ++i) {
        const PatternBand& band = bands[i];
        if (band.width <= 0 || band.height <= 0) {
            bands[kept++] = band; // never painted
            continue;
        }
        // Worked in long long because band.x + band.width can pass INT_MAX. E.g. a band at x -10,
        // width 30, against a box from -5 keeps width 25.
        long long left = std::max<long long>(band.x, static_cast<long long>(box.left));
        long long top = std::max<long long>(band.y, static_cast<long long>(box.top));
        long long right = std::min<long long>(static_cast<long long>(band.x) + band.width,
                                              static_cast<long long>(box.right));
        long long bottom = std::min<long long>(static_cast<long long>(band.y) + band.height,
                                               static_cast<long long>(box.bottom));
        if (right > left && bottom > top) {
            bands[kept++] = {static_cast<int>(left), static_cast<int>(top),
                             static_cast<int>(right - left), static_cast<int>(bottom - top)};
        }
    }
    bands.resize(kept);
}

} // namespace

BackgroundPaint COrvCtrl::EraseBackground() {
    // Refreshes clientRect from the host, so w and h below are the current size.
    MeasureClient();
    int w = clientRect.right;
    int h = clientRect.bottom;
    CRect r = PageRectToClient(pageRect);
    // The upper bound is max(w, 0) because std::clamp needs low <= high. A page wholly off one
    // side collapses to a zero-width edge at 0 or w.
    r.left = std::clamp(r.left, 0, std::max(w, 0));
    r.right = std::clamp(r.right, 0, std::max(w, 0));
    r.top = std::clamp(r.top, 0, std::max(h, 0));
    r.bottom = std::clamp(r.bottom, 0, std::max(h, 0));
    // Clamping both edges with the same bounds keeps their order, so these hold whenever the
    // mapped page rectangle is not inverted.
    ORV_CHECK(r.right >= r.left, "ERR531");
    ORV_CHECK(r.bottom >= r.top, "ERR532");

    BackgroundPaint paint;
    paint.page = r;
    auto band = [&paint](CRect grey) {
        if (grey.right > grey.left && grey.bottom > grey.top) {
            paint.greyBands.push_back(grey);
        }
    };
    // The bands tile the surround without overlap. For w 100, h 80 and page {10, 20, 60, 50}: top
    // {0,0,100,20}, left {0,20,10,80}, right {60,20,100,80}, bottom {10,50,60,80}.
    if (r.top > 0) {
        band({0, 0, w, r.top});
    }
    if (r.left > 0) {
        band({0, r.top, r.left, h});
    }
    if (r.right < w) {
        band({r.right, r.top, w, h});
    }
    if (r.bottom < h) {
        band({r.left, r.bottom, r.right, h});
    }
    return paint;
}

void COrvCtrl::AddSelectionFrame(const CRect& client, std::vector<PatternBand>& bands) {
    // t is the frame thickness in pixels at any zoom. long long keeps left - t and (right - left)
    // + 2 * t from overflowing before Saturate.
    constexpr long long t = 4;
    long long left = client.left;
    long long top = client.top;
    long long right = client.right;
    long long bottom = client.bottom;
    auto add = [&bands](long long x, long long y, long long width, long long height) {
        bands.push_back({Saturate(x), Saturate(y), Saturate(width), Saturate(height)});
    };
    // For client {10, 20, 50, 40}: top {7, 17, 48, 4}, bottom {7, 40, 48, 4}, left {7, 20, 4, 20},
    // right {50, 20, 4, 20}.
    add(left - t + 1, top - t + 1, (right - left) + 2 * t, t);
    add(left - t + 1, bottom, (right - left) + 2 * t, t);
    add(left - t + 1, top, t, bottom - top);
    add(right, top, t, bottom - top);
}

SelectionMarks COrvCtrl::BuildSelectionMarks() const {
    if (page == nullptr) {
        return {};
    }
    return SelectionMarksOf(*this, GatherSelection(*page));
}

SelectionMarks SelectionMarksOf(const COrvCtrl& view, const SelectedObjects& selected) {
    SelectionMarks marks;
    if (view.page == nullptr) {
        return marks;
    }
    const std::vector<const CComponent*>& components = selected.components;
    const auto& pins = selected.pins;
    const std::vector<const CConnection*>& connections = selected.connections;
    const std::vector<const CVertex*>& vertices = selected.vertices;

    // At a large zoom the marks of objects far off the window would overflow the painter's
    // int pixels: each is cut down to the safe box around the window, or left out.
    DeviceBoxD safe = view.SafeClientBox();
    // Four per component, as AddSelectionFrame appends four.
    marks.bands.reserve(4 * components.size());
    for (const CComponent* component : components) {
        // first is where this component's bands start, so ClipBands clips only these.
        size_t first = marks.bands.size();
        COrvCtrl::AddSelectionFrame(view.PageRectToClient(component->pos), marks.bands);
        ClipBands(marks.bands, first, safe);
    }
    marks.lines.reserve(connections.size());
    // Lines are cut in page units first: at the largest scales a far end maps to infinity.
    PagePointD low = view.ClientToPageExact({0, 0});
    PagePointD high = view.ClientToPageExact({view.clientRect.right, view.clientRect.bottom});
    double margin = PageSafeMargin(view.scale);
    DeviceBoxD pageSafe{low.x - margin, low.y - margin, high.x + margin, high.y + margin};
    for (const CConnection* connection : connections) {
        CPoint a = connection->id1->GetAbsPos();
        CPoint b = connection->id2->GetAbsPos();
        DevicePointD pageFrom{static_cast<double>(a.x), static_cast<double>(a.y)};
        DevicePointD pageTo{static_cast<double>(b.x), static_cast<double>(b.y)};
        if (!ClipSegment(pageFrom, pageTo, pageSafe)) {
            continue;
        }
        DevicePointD from = view.PageToClientExact(pageFrom.x, pageFrom.y);
        DevicePointD to = view.PageToClientExact(pageTo.x, pageTo.y);
        // The mapped ends are clipped again against the pixel safe box, then rounded up to int.
        if (ClipSegment(from, to, safe)) {
            marks.lines.push_back(
                {{CeilToInt(from.x), CeilToInt(from.y)}, {CeilToInt(to.x), CeilToInt(to.y)}});
        }
    }
    marks.circles.reserve(vertices.size() + pins.size());
    // Only the centre is tested, so a circle centred outside the safe box is dropped even if its
    // outline would reach in.
    auto circle = [&marks, &safe](CPoint centre, int halfSize) {
        if (safe.Contains({static_cast<double>(centre.x), static_cast<double>(centre.y)})) {
            marks.circles.push_back({centre, halfSize});
        }
    };
    for (const CVertex* vertex : vertices) {
        // Free vertices always get the large half-size of 10.
        circle(view.PageToClient(vertex->pos), 10);
    }
    for (auto [component, pin] : pins) {
        circle(view.PageToClient(component->PinToPage(pin)), PinMarkSize(component));
    }
    return marks;
}

DeviceBoxD COrvCtrl::SafeClientBox() const {
    // Widened on every side, so marks partly off the window are cut at the margin, not at the
    // window edge.
    return {-kDeviceSafeMargin, -kDeviceSafeMargin, clientRect.right + kDeviceSafeMargin,
            clientRect.bottom + kDeviceSafeMargin};
}
