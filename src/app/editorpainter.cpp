/*
 * Turns what the editing control computes into QPainter calls. PaintEditor fills the page and grey
 * bands from EraseBackground. Inside a clip to the client rect it draws the grid and then renders
 * the page through CScreenDrawer, collecting the selected objects in the same walk. From that
 * selection it derives and paints the selection marks. Last, it inverts the rubber band's outline.
 * SelectionStyle builds its pattern brush once from kSelectionPattern, and MakeDisplayFont maps
 * the control's DisplayFont to a QFont.
 */
#include "app/editorpainter.h"

#include "app/screendrawer.h"
#include "app/textcodec.h"
#include "editor/orvctrl.h"
#include "editor/selectionmarks.h"
#include "model/selectedobjects.h"
#include "render/pagerenderer.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

QColor ToQColor(const RgbColour& colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

} // namespace

SelectionStyle::SelectionStyle() {
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Each row is read from its high bit: column x is bit 7 - x, so the leftmost pixel is
            // the most significant bit.
            bool one = (kSelectionPattern[y] >> (7 - x)) & 1;
            tile.setPixelColor(x, y, ToQColor(one ? kPatternOneColour : kPatternZeroColour));
        }
    }
    pattern = QBrush(tile);
}

QFont MakeDisplayFont(const DisplayFont& font) {
    QFont made;
    QString family = ToQString(font.faceName);
    // The family list is fetched on the first call and kept for the rest of the process, so fonts
    // installed later are not seen.
    static const QStringList installed = QFontDatabase::families();
    // The match ignores case. An empty or unmatched face leaves QFont's default family.
    if (!family.isEmpty() && installed.contains(family, Qt::CaseInsensitive)) {
        made.setFamily(family);
    }
    // A negative height asks for the character height; Qt's pixel size is the same measure.
    long long pixels = font.characterHeight < 0 ? -static_cast<long long>(font.characterHeight)
                                                : font.characterHeight;
    // The size is clamped to 1..2^20, so a height of 0 still gives a one-pixel font and a very
    // large one fits in an int.
    made.setPixelSize(static_cast<int>(std::clamp<long long>(pixels, 1, 1 << 20)));
    return made;
}

void PaintSelectionMarks(QPainter& painter, const SelectionMarks& marks,
                         const SelectionStyle& style) {
    for (const PatternBand& band : marks.bands) {
        // Bands with a width or height of zero or less are skipped.
        if (band.width > 0 && band.height > 0) {
            painter.fillRect(band.x, band.y, band.width, band.height, style.pattern);
        }
    }
    if (!marks.lines.empty()) {
        // The lines are stroked with the pattern brush, so they show the same checkerboard as the
        // bands.
        painter.setPen(
            QPen(style.pattern, kPatternPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const PatternLine& line : marks.lines) {
            painter.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
        }
    }
    painter.setPen(QPen(ToQColor(kRedPenColour), 0));
    painter.setBrush(Qt::NoBrush);
    for (const RedCircle& circle : marks.circles) {
        // Each circle's box starts halfSize left of and above the centre and is 2 * halfSize - 1
        // wide. For example, halfSize 4 at (10, 10) gives a box at (6, 6) that is 7 by 7.
        int size = 2 * circle.halfSize;
        painter.drawEllipse(circle.centre.x - circle.halfSize, circle.centre.y - circle.halfSize,
                            size - 1, size - 1);
    }
}

void PaintGridDots(QPainter& painter, const GridDots& dots) {
    if (dots.xs.empty() || dots.ys.empty()) {
        return;
    }
    std::vector<QPoint> points;
    // There is one point per crossing of an x and a y. For example, 3 xs and 2 ys give 6 points,
    // all sent in a single drawPoints call.
    points.reserve(dots.xs.size() * dots.ys.size());
    for (int y : dots.ys) {
        for (int x : dots.xs) {
            points.emplace_back(x, y);
        }
    }
    painter.save();
    // With antialiasing off, each dot lands on exactly one pixel. save and restore keep this
    // setting from leaking into the page drawing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(kGridDotColour), 0));
    painter.drawPoints(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

void PaintEditor(QPainter& painter, COrvCtrl& ctrl, const QFont& displayFont,
                 TypeImageCache& images, const SelectionStyle& style,
                 const std::optional<RubberBand>& band, const EditorViewOptions& options) {
    BackgroundPaint background = ctrl.EraseBackground();
    const CRect& page = background.page;
    painter.fillRect(page.left, page.top, page.Width(), page.Height(), Qt::white);
    for (const CRect& grey : background.greyBands) {
        painter.fillRect(grey.left, grey.top, grey.Width(), grey.Height(),
                         ToQColor(kGreyBandColour));
    }
    if (ctrl.page != nullptr) {
        // The selection is gathered while the page is rendered: one walk over the page.
        SelectedObjects selected;
        // The outer save undoes the clip, font, pen and brush after the page and marks. The inner
        // save keeps the smoothing hints and the half-pixel shift away from the selection marks.
        painter.save();
        painter.setClipRect(0, 0, ctrl.clientRect.right, ctrl.clientRect.bottom);
        if (options.grid) {
            PaintGridDots(painter, ctrl.BuildGridDots());
        }
        painter.setFont(displayFont);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::black);
        {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, options.smoothDrawing);
            painter.setRenderHint(QPainter::TextAntialiasing, options.smoothDrawing);
            if (options.smoothDrawing) {
                // Smoothed one-pixel lines on whole pixels would fall across two pixels: they
                // are drawn through the pixels' middles instead, staying sharp where straight.
                painter.translate(0.5, 0.5);
            }
            CScreenDrawer drawer(ctrl, painter, images);
            VisibleArea visible = drawer.PageArea();
            RenderPage(*ctrl.page, drawer, &visible, &selected);
        }
        painter.restore();
        // The marks are computed from the selection gathered during RenderPage, so they must come
        // after it.
        PaintSelectionMarks(painter, SelectionMarksOf(ctrl, selected), style);
        painter.restore();
    }
    if (band) {
        // Inverting the pixels under the outline, as the band does on the screen.
        painter.save();
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        QPen pen(Qt::black, 0, band->dashed ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Sides beyond the safe box cannot show; widths are worked out in 64 bits.
        DeviceBoxD safe = ctrl.SafeClientBox();
        // held clamps a 64-bit coordinate to the safe box. The box's double bounds are cut to
        // whole numbers first, so a left bound of -100.7 becomes -100.
        auto held = [](long long v, double low, double high) {
            return static_cast<int>(std::clamp<long long>(v, static_cast<long long>(low),
                                                          static_cast<long long>(high)));
        };
        const CRect& r = band->rect;
        int left = held(r.left, safe.left, safe.right);
        int top = held(r.top, safe.top, safe.bottom);
        int right = held(r.right, safe.left, safe.right);
        int bottom = held(r.bottom, safe.top, safe.bottom);
        // After clamping, a band lying wholly beyond one side of the safe box collapses to zero
        // size on that axis.
        painter.drawRect(left, top, right - left, bottom - top);
        painter.restore();
    }
}
