// What a repaint of the control draws: the page on its grey surround and the selection marks.
#include "editor/orvctrl.h"
#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <climits>

namespace {

int Saturate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Half the size of a selected pin's circle: the large one where the type draws connection dots.
int PinMarkSize(const CComponent* component) {
    return component->type != nullptr && component->type->connectionDot ? 10 : 4;
}

} // namespace

BackgroundPaint COrvCtrl::EraseBackground() {
    MeasureClient();
    int w = clientRect.right;
    int h = clientRect.bottom;
    CRect r = PageRectToClient(pageRect);
    r.left = std::clamp(r.left, 0, std::max(w, 0));
    r.right = std::clamp(r.right, 0, std::max(w, 0));
    r.top = std::clamp(r.top, 0, std::max(h, 0));
    r.bottom = std::clamp(r.bottom, 0, std::max(h, 0));
    ORV_CHECK(r.right >= r.left, "ERR531");
    ORV_CHECK(r.bottom >= r.top, "ERR532");

    BackgroundPaint paint;
    paint.page = r;
    auto band = [&paint](CRect grey) {
        if (grey.right > grey.left && grey.bottom > grey.top) {
            paint.greyBands.push_back(grey);
        }
    };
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
    constexpr long long t = 4;
    long long left = client.left;
    long long top = client.top;
    long long right = client.right;
    long long bottom = client.bottom;
    auto add = [&bands](long long x, long long y, long long width, long long height) {
        bands.push_back({Saturate(x), Saturate(y), Saturate(width), Saturate(height)});
    };
    add(left - t + 1, top - t + 1, (right - left) + 2 * t, t);
    add(left - t + 1, bottom, (right - left) + 2 * t, t);
    add(left - t + 1, top, t, bottom - top);
    add(right, top, t, bottom - top);
}

SelectionMarks COrvCtrl::BuildSelectionMarks() const {
    SelectionMarks marks;
    if (page == nullptr) {
        return marks;
    }
    // The frames and the pin circles come from one walk over the components; the pin circles
    // are drawn after those of the free vertices, so they wait in their own list until then.
    std::vector<RedCircle> pinCircles;
    for (const CComponent* component : page->components) {
        if (component->selected) {
            AddSelectionFrame(PageRectToClient(component->pos), marks.bands);
        }
        for (const CConnectionPoint* pin : component->pins) {
            if (pin->selected) {
                pinCircles.push_back(
                    {PageToClient(component->PinToPage(pin)), PinMarkSize(component)});
            }
        }
    }
    for (const CConnection* connection : page->connections) {
        if (connection->selected) {
            marks.lines.push_back({PageToClient(connection->id1->GetAbsPos()),
                                   PageToClient(connection->id2->GetAbsPos())});
        }
    }
    for (const CVertex* vertex : page->vertices) {
        if (vertex->selected) {
            marks.circles.push_back({PageToClient(vertex->pos), 10});
        }
    }
    marks.circles.insert(marks.circles.end(), pinCircles.begin(), pinCircles.end());
    return marks;
}
