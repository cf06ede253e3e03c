#include "render/picturesubject.h"

#include "model/messages.h"
#include "model/page.h"
#include "persist/documentformat.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/pagerenderer.h"
#include "render/pdffont.h"
#include "render/svgexport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Room around a copied selection, so that its outer lines are not cut in half.
constexpr int kMargin = 5;

// Measures instead of drawing: the box of every point, rectangle, circle, image and text.
class CBoundsDrawer : public CDrawer {
  public:
    explicit CBoundsDrawer(int fontSize) : size(fontSize) {
        CPdfFont metrics;
        ascent = metrics.ascent * size / 1000 + size / 10;
        descent = -metrics.descent * size / 1000 + size / 10;
    }

    void FrameRect(double l, double t, double r, double b) override { Box(l, t, r, b); }
    void FillRect(double l, double t, double r, double b) override { Box(l, t, r, b); }
    void LineTo(double x, double y) override { Point(x, y); }
    void MoveTo(double x, double y) override { Point(x, y); }
    void PolylineTo(const double* coordinates, int count) override {
        for (int i = 0; i < count; ++i) {
            Point(coordinates[2 * i], coordinates[2 * i + 1]);
        }
    }
    void PolyBezierTo(const double* coordinates, int count) override {
        PolylineTo(coordinates, count); // a Bézier stays inside its control points
    }
    void FillCircle(double cx, double cy, double r) override {
        Box(cx - r, cy - r, cx + r, cy + r);
    }
    void FrameCircle(double cx, double cy, double r) override {
        Box(cx - r, cy - r, cx + r, cy + r);
    }
    void DrawImage(double l, double t, double r, double b, const CComponentType&, int) override {
        Box(l, t, r, b);
    }
    void Text(double x, double y, const std::string& text, int direction, int hAlign,
              int vAlign) override {
        if (std::all_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
            return;
        }
        double width = static_cast<double>(font.TextWidth(text)) / 1000 * size;
        TextStart start = PlaceText(x, y, direction, hAlign, vAlign, width, ascent + descent, 0);
        // start is the text's top-left corner as it reads; the reader's font may run a little
        // wider than the export font, which the margin takes up.
        if (direction == 0) {
            Box(start.x, start.y, start.x + width, start.y + ascent + descent);
        } else {
            Box(start.x, start.y - width, start.x + ascent + descent, start.y);
        }
    }
    void BeginPath() override { inPath = 1; }
    void EndPath() override { inPath = 0; }
    void CloseFigure() override {}
    void PaintPath(int, int) override {
        // A wide pen reaches half its width beyond the path.
        reach = std::max(reach, penWidth / 200.0);
    }

    bool Empty() const { return left > right; }
    CRect Bounds() const {
        auto floorInt = [](double value) {
            return static_cast<int>(std::clamp(std::floor(value), -1e9, 1e9));
        };
        auto ceilInt = [](double value) {
            return static_cast<int>(std::clamp(std::ceil(value), -1e9, 1e9));
        };
        return {floorInt(left - reach), floorInt(top - reach), ceilInt(right + reach),
                ceilInt(bottom + reach)};
    }

  private:
    void Point(double x, double y) { Box(x, y, x, y); }
    void Box(double l, double t, double r, double b) {
        if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(b)) {
            return;
        }
        left = std::min({left, l, r});
        right = std::max({right, l, r});
        top = std::min({top, t, b});
        bottom = std::max({bottom, t, b});
    }

    CPdfFont font;
    double size;
    double ascent = 0;
    double descent = 0;
    double reach = 0;
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
};

bool HasSelection(const CPage& page) {
    for (const CComponent* component : page.components) {
        if (component->selected != 0) {
            return true;
        }
    }
    for (const CConnection* connection : page.connections) {
        if (connection->selected != 0) {
            return true;
        }
    }
    for (const CVertex* vertex : page.vertices) {
        if (vertex->selected != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

CRect DrawnBounds(const CPage& page, int fontSize) {
    CBoundsDrawer drawer(ExportFontSize(fontSize));
    RenderPage(page, drawer);
    return drawer.Empty() ? CRect{} : drawer.Bounds();
}

CPictureSubject::CPictureSubject(CPage& shown) : page(shown), region(shown.GetPageRect()) {
    if (HasSelection(shown)) {
        // The copy of the selection, as Copy puts it on the clipboard, read back into a page of
        // its own: the picture shows what a paste would bring.
        CMemoryOutputStream out;
        auto copy = std::make_unique<CPage>(nullptr, shown.library);
        MessageRecorder quiet; // a selection that cannot be copied is pictured whole instead
        if (WritePage(shown, out, true)) {
            CMemoryInputStream in(out.GetData(), out.GetLength());
            if (ReadPageText(*copy, in)) {
                copy->ClearSelection();
                selection = std::move(copy);
            }
        }
    }
    if (selection != nullptr) {
        CRect drawn = DrawnBounds(*selection, ExportFontOf(shown).size);
        region = {drawn.left - kMargin, drawn.top - kMargin, drawn.right + kMargin,
                  drawn.bottom + kMargin};
    }
    if (region.Width() <= 0 || region.Height() <= 0) {
        region = {region.left, region.top, region.left + 1, region.top + 1};
    }
}

CPictureSubject::~CPictureSubject() = default;

const CPage& CPictureSubject::Page() const {
    return selection != nullptr ? *selection : page;
}
