// The geometry of one component under the selection's edits: its saved geometry, the extent of
// its pins, how pins follow a resized edge, and moving its selected pins.
#include "model/component.h"

#include <algorithm>

namespace {

enum Edge { EDGE_TOP = 0, EDGE_LEFT = 1, EDGE_BOTTOM = 2, EDGE_RIGHT = 3 };

bool OnBorder(CPoint offset, int width, int height) {
    return 0 <= offset.x && offset.x <= width && 0 <= offset.y && offset.y <= height &&
           (offset.x == 0 || offset.x == width || offset.y == 0 || offset.y == height);
}

} // namespace

void CComponent::SaveGeometry() {
    savedPos = pos;
    for (CConnectionPoint* pin : pins) {
        pin->savedPos = pin->pos;
    }
}

CRect CComponent::GetPinExtents() const {
    int width = pos.Width();
    int height = pos.Height();
    CRect extents{width, height, 0, 0};
    for (const CConnectionPoint* pin : pins) {
        if (0 < pin->pos.x && pin->pos.x < width) {
            extents.left = std::min(extents.left, pin->pos.x);
            extents.right = std::max(extents.right, pin->pos.x);
        }
        if (0 < pin->pos.y && pin->pos.y < height) {
            extents.top = std::min(extents.top, pin->pos.y);
            extents.bottom = std::max(extents.bottom, pin->pos.y);
        }
    }
    return {extents.left + pos.left, extents.top + pos.top, extents.right + pos.left,
            extents.bottom + pos.top};
}

void CComponent::FollowResizedEdge(int edge) {
    const CRect& saved = savedPos;
    for (CConnectionPoint* pin : pins) {
        switch (edge) {
        case EDGE_TOP:
            // Pins on the top edge stay on it; the others keep their page positions.
            if (pin->pos.y != 0) {
                pin->pos.y = pin->savedPos.y + saved.top - pos.top;
            }
            break;
        case EDGE_LEFT:
            if (pin->pos.x != 0) {
                pin->pos.x = pin->savedPos.x + saved.left - pos.left;
            }
            break;
        case EDGE_BOTTOM:
            // Pins that were on the bottom edge stay on it; the others keep their offsets.
            if (pin->savedPos.y == saved.Height()) {
                pin->pos.y = pos.Height();
            }
            break;
        default:
            if (pin->savedPos.x == saved.Width()) {
                pin->pos.x = pos.Width();
            }
            break;
        }
    }
}

void CComponent::MoveSelectedPins(int dx, int dy) {
    int width = pos.Width();
    int height = pos.Height();
    for (CConnectionPoint* pin : pins) {
        if (!pin->selected) {
            continue;
        }
        CPoint moved{pin->pos.x + dx, pin->pos.y + dy};
        if (OnBorder(moved, width, height) || !OnBorder(pin->pos, width, height)) {
            pin->pos = moved;
        }
    }
}
