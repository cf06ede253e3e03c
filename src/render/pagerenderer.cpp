#include "render/pagerenderer.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/selectedobjects.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "render/drawer.h"
#include "render/drawinglanguage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace {

// Midpoints are whole page units, truncated toward zero.
int Mid(int a, int b) {
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

// a for alignment 1 (left), b for 2 (right), their midpoint for 3 (center).
int Select(int align, int a, int b, const char* code) {
    ORV_CHECK(align >= 1 && align <= 3, code);
    return align == 1 ? a : align == 2 ? b : Mid(a, b);
}

void DrawPinDot(int x, int y, CDrawer& drawer) {
    drawer.FillRect(x - 2.0, y - 2.0, x + 2.0, y + 2.0);
}

// Each type's drawing read once per rendering; a page holds many components of few types.
class DrawingCache {
  public:
    // Nothing when the drawing breaks a rule.
    const DrawingProgram* ProgramOf(const CComponentType& type) {
        auto found = programs.find(&type);
        if (found == programs.end()) {
            found = programs.emplace(&type, DrawingProgram::Parse(type.drawing)).first;
        }
        return found->second ? &*found->second : nullptr;
    }

  private:
    std::unordered_map<const CComponentType*, std::optional<DrawingProgram>> programs;
};

// Where a point lies on the page, as CVertex::GetAbsPos and CComponent::PinToPage have it, yet
// without a call: a paint asks it for every pin and both ends of every wire of the page.
CPoint PagePosition(const CVertex& point) {
    const CComponent* owner = point.component;
    return owner == nullptr ? point.pos
                            : CPoint{owner->pos.left + point.pos.x, owner->pos.top + point.pos.y};
}

bool Touches(const VisibleArea& area, double left, double top, double right, double bottom) {
    return left <= area.right && right >= area.left && top <= area.bottom && bottom >= area.top;
}

// Whether anything the component draws can reach the area: its box and pins, grown by the
// farthest its texts and its drawing can reach. With selected, the component and its selected
// pins are gathered in the same walk over the pins.
bool MayShow(const CComponent& component, const VisibleArea& area, const DrawingProgram* program,
             SelectedObjects* selected) {
    const CRect& box = component.pos;
    const CComponentType& type = *component.type;
    double left = std::min(box.left, box.right);
    double right = std::max(box.left, box.right);
    double top = std::min(box.top, box.bottom);
    double bottom = std::max(box.top, box.bottom);
    size_t longest = component.outerText.size();
    if (!type.HasImage() && type.drawing.empty()) {
        longest = std::max(longest, component.innerText.size());
    }
    if (selected != nullptr) {
        selected->AddAloneIfSelected(component);
    }
    for (const CConnectionPoint* pin : component.pins) {
        if (selected != nullptr) {
            selected->AddIfSelected(component, *pin);
        }
        CPoint at = PagePosition(*pin);
        left = std::min<double>(left, at.x);
        right = std::max<double>(right, at.x);
        top = std::min<double>(top, at.y);
        bottom = std::max<double>(bottom, at.y);
        longest = std::max({longest, pin->innerText.size() + 1, pin->outerText.size() + 1});
    }
    double reach = static_cast<double>(longest) * area.widestCharacter + area.lineHeight + 2;
    if (program != nullptr && !type.HasImage()) {
        reach = std::max(reach, program->Overhang(box.Width(), box.Height()));
    }
    return Touches(area, left - reach, top - reach, right + reach, bottom + reach);
}

// The sizes below which the screen leaves detail out, in page units; 0 where every detail is
// drawn.
struct DetailLimits {
    double component = 0;
    double dot = 0;
};

DetailLimits LimitsFor(const VisibleArea* visible) {
    if (visible == nullptr || !(visible->scale > 0)) {
        return {};
    }
    return {kSimplifiedComponentPixels / visible->scale, kSmallestDotPixels / visible->scale};
}

// The extent of a dot: four page units across.
constexpr double kDotSize = 4;

bool TooSmall(const CRect& box, double limit) {
    double width = std::abs(static_cast<double>(box.right) - box.left);
    double height = std::abs(static_cast<double>(box.bottom) - box.top);
    return std::max(width, height) < limit;
}

void DrawComponent(const CComponent& component, CDrawer& drawer, const DrawingProgram* program,
                   bool dots) {
    const CComponentType* type = component.type;
    const CRect& box = component.pos;
    if (type->HasImage()) {
        drawer.DrawImage(box.left, box.top, box.right, box.bottom, *type, component.orientation);
    } else if (!type->drawing.empty()) {
        if (program != nullptr) {
            program->Run(drawer, box.left, box.top, box.right, box.bottom, component.orientation);
        } else {
            drawer.ExecuteDrawing(box.left, box.top, box.right, box.bottom, type->drawing,
                                  component.orientation);
        }
    } else if (!component.innerText.empty()) {
        DrawInnerText(component, drawer);
    } else {
        drawer.FrameRect(box.left, box.top, box.right, box.bottom);
    }
    DrawTitle(component, drawer);
    if (component.selected != 0 || type->drawBorder != 0) {
        drawer.FrameRect(box.left, box.top, box.right, box.bottom);
    }
    for (const CConnectionPoint* pin : component.pins) {
        if (type->connectionDot != 0 && dots) {
            CPoint at = component.PinToPage(pin);
            DrawPinDot(at.x, at.y, drawer);
        }
        DrawPinTexts(*pin, drawer);
    }
}

} // namespace

void DrawInnerText(const CComponent& component, CDrawer& drawer) {
    const CRect& box = component.pos;
    int h = component.in_h_align;
    int v = component.in_v_align;
    ORV_CHECK(h >= 1 && h <= 3, "ERR1046");
    ORV_CHECK(v >= 1 && v <= 3, "ERR1047");
    int x = 0;
    int y = 0;
    if (component.revertInner == 0) {
        x = h == 1 ? box.left : h == 2 ? box.right : Mid(box.right, box.left);
        y = v == 1 ? box.top : v == 2 ? box.bottom : Mid(box.top, box.bottom);
    } else {
        // Running upward, the text starts at the bottom edge and its top faces left.
        y = h == 1 ? box.bottom : h == 2 ? box.top : Mid(box.bottom, box.top);
        x = v == 1 ? box.left : v == 2 ? box.right : Mid(box.right, box.left);
    }
    drawer.Text(x, y, component.innerText, component.revertInner != 0 ? 1 : 0, h, v);
}

void DrawTitle(const CComponent& component, CDrawer& drawer) {
    const CRect& box = component.pos;
    int align = component.title_align;
    bool revert = component.revertTitle != 0;
    const std::string& title = component.outerText;
    // Outside the box against the chosen side: along it, or across it when reverted. Where the
    // alignment serves as vAlign its number passes unchanged (left acts as top).
    switch (component.title_side) {
    case SIDE_TOP:
        if (!revert) {
            drawer.Text(Select(align, box.left, box.right, "ERR1048"), box.top, title, 0, align, 2);
        } else {
            drawer.Text(Select(align, box.left, box.right, "ERR1048"), box.top, title, 1, 1, align);
        }
        break;
    case SIDE_LEFT:
        if (!revert) {
            drawer.Text(box.left, Select(align, box.bottom, box.top, "ERR1049"), title, 1, align,
                        2);
        } else {
            drawer.Text(box.left, Select(align, box.top, box.bottom, "ERR1049"), title, 0, 2,
                        align);
        }
        break;
    case SIDE_BOTTOM:
        if (!revert) {
            drawer.Text(Select(align, box.left, box.right, "ERR1048"), box.bottom, title, 0, align,
                        1);
        } else {
            drawer.Text(Select(align, box.left, box.right, "ERR1048"), box.bottom, title, 1, 2,
                        align);
        }
        break;
    case SIDE_RIGHT:
        if (!revert) {
            drawer.Text(box.right, Select(align, box.bottom, box.top, "ERR1049"), title, 1, align,
                        1);
        } else {
            drawer.Text(box.right, Select(align, box.top, box.bottom, "ERR1049"), title, 0, 1,
                        align);
        }
        break;
    default:
        FailCheck("ERR1050", __FILE__, __LINE__);
    }
}

void DrawPinTexts(const CConnectionPoint& pin, CDrawer& drawer) {
    const CComponent* owner = pin.component;
    ORV_CHECK(owner != nullptr, "ERR435");
    CPoint at = owner->PinToPage(&pin);
    double x = at.x;
    double y = at.y;
    int w = owner->pos.Width();
    int h = owner->pos.Height();
    // Each text gets one space on the side that faces the pin. The inner text of a pin on an
    // edge reads into the component; the outer text reads away from it beside the wire. Only
    // the two texts a side draws are made: every pin of a page passes here.
    auto spaceAfter = [](const std::string& text) { return text + " "; };
    auto spaceBefore = [](const std::string& text) { return " " + text; };
    if (pin.pos.y == 0) { // top
        drawer.Text(x, y, spaceAfter(pin.innerText), 1, 2, 3);
        drawer.Text(x, y, spaceBefore(pin.outerText), 1, 1, 2);
    } else if (pin.pos.x == 0) { // left
        drawer.Text(x, y, spaceAfter(pin.outerText), 0, 2, 2);
        drawer.Text(x, y, spaceBefore(pin.innerText), 0, 1, 3);
    } else if (pin.pos.y == h) { // bottom
        drawer.Text(x, y, spaceAfter(pin.outerText), 1, 2, 2);
        drawer.Text(x, y, spaceBefore(pin.innerText), 1, 1, 3);
    } else if (pin.pos.x == w) { // right
        drawer.Text(x, y, spaceAfter(pin.innerText), 0, 2, 3);
        drawer.Text(x, y, spaceBefore(pin.outerText), 0, 1, 2);
    } else { // inside the box or beyond it
        drawer.Text(x, y, spaceAfter(pin.innerText), 0, 2, 3);
        drawer.Text(x, y, spaceBefore(pin.outerText), 0, 1, 3);
    }
}

void RenderPage(const CPage& page, CDrawer& drawer, const VisibleArea* visible,
                SelectedObjects* selected) {
    DrawingCache drawings;
    DetailLimits limits = LimitsFor(visible);
    bool dots = kDotSize >= limits.dot;
    for (const CComponent* component : page.components) {
        const CComponentType* type = component->type;
        ORV_CHECK(type != nullptr, "ERR440");
        const CRect& box = component->pos;
        bool tooSmall = TooSmall(box, limits.component);
        if (selected != nullptr && (visible == nullptr || tooSmall)) {
            selected->AddIfSelected(*component);
        }
        if (tooSmall) {
            // Only a screen's area sets a limit.
            if (Touches(*visible, std::min(box.left, box.right), std::min(box.top, box.bottom),
                        std::max(box.left, box.right), std::max(box.top, box.bottom))) {
                drawer.FrameRect(box.left, box.top, box.right, box.bottom);
            }
            continue;
        }
        const DrawingProgram* program =
            type->HasImage() || type->drawing.empty() ? nullptr : drawings.ProgramOf(*type);
        if (visible == nullptr || MayShow(*component, *visible, program, selected)) {
            DrawComponent(*component, drawer, program, dots);
        }
    }
    for (const CVertex* vertex : page.vertices) {
        ORV_CHECK(!vertex->IsPin(), "ERR1051");
        if (selected != nullptr) {
            selected->AddIfSelected(*vertex);
        }
        int x = vertex->pos.x;
        int y = vertex->pos.y;
        if (vertex->connectionCount != 2 && dots &&
            (visible == nullptr || Touches(*visible, x - 2.0, y - 2.0, x + 2.0, y + 2.0))) {
            DrawPinDot(x, y, drawer);
        }
    }
    for (const CConnection* connection : page.connections) {
        if (selected != nullptr) {
            selected->AddIfSelected(*connection);
        }
        CPoint from = PagePosition(*connection->id1);
        CPoint to = PagePosition(*connection->id2);
        if (visible == nullptr || Touches(*visible, std::min(from.x, to.x), std::min(from.y, to.y),
                                          std::max(from.x, to.x), std::max(from.y, to.y))) {
            drawer.Line(from.x, from.y, to.x, to.y);
        }
    }
}
