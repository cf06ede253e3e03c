// What a repaint of the control draws: the page on its grey surround and the selection marks.
#include "editor/orvctrl.h"
#include "model/check.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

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
    // The walks over the page only gather what is selected: they call nothing, so that they run
    // at the pace of memory. One walk over the components serves the frames and the pin
    // circles; the pin circles are drawn after those of the free vertices.
    std::vector<const CComponent*> components;
    std::vector<std::pair<const CComponent*, const CConnectionPoint*>> pins;
    for (const CComponent* component : page->components) {
        if (component->selected) {
            components.push_back(component);
        }
        for (const CConnectionPoint* pin : component->pins) {
            if (pin->selected) {
                pins.emplace_back(component, pin);
            }
        }
    }
    std::vector<const CConnection*> connections;
    for (const CConnection* connection : page->connections) {
        if (connection->selected) {
            connections.push_back(connection);
        }
    }
    std::vector<const CVertex*> vertices;
    for (const CVertex* vertex : page->vertices) {
        if (vertex->selected) {
            vertices.push_back(vertex);
        }
    }

    marks.bands.reserve(4 * components.size());
    for (const CComponent* component : components) {
        AddSelectionFrame(PageRectToClient(component->pos), marks.bands);
    }
    marks.lines.reserve(connections.size());
    for (const CConnection* connection : connections) {
        marks.lines.push_back({PageToClient(connection->id1->GetAbsPos()),
                               PageToClient(connection->id2->GetAbsPos())});
    }
    marks.circles.reserve(vertices.size() + pins.size());
    for (const CVertex* vertex : vertices) {
        marks.circles.push_back({PageToClient(vertex->pos), 10});
    }
    for (auto [component, pin] : pins) {
        marks.circles.push_back({PageToClient(component->PinToPage(pin)), PinMarkSize(component)});
    }
    return marks;
}
