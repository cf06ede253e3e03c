/*
 * Draws a page through a QPainter, mapping page coordinates to the device pixels of a COrvCtrl
 * viewport. The constructor copies the viewport's centre, scale and half size, and derives the
 * painted area with a margin, the same area in page units, and wider safe boxes in both spaces.
 * Each drawing call first culls against the page area. Shapes whose mapped box fits the safe box
 * go through the integer Map; the rest are clipped in doubles before rounding. Plain lines and
 * frames are batched and flushed before any other painter call and in the destructor, so drawing
 * order is kept. Between BeginPath and EndPath, shapes go into a page-unit path that PaintPath
 * draws.
 */
#include "app/screendrawer.h"

#include "app/axislinebatch.h"
#include "app/textcodec.h"
#include "app/typeimages.h"
#include "editor/orvctrl.h"
#include "model/check.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Room around the painted area for pen widths and joins of the thin lines of a page.
constexpr int kAreaMargin = 4;
// Offsets below this many pixels map without the control's guards against overflow.
constexpr double kPlainMapLimit = 1 << 29;

// Rounds toward positive infinity a value well inside the int range, as std::ceil would, without
// its call: every point of a page passes here.
int CeilNear(double value) {
    // The cast truncates toward zero, so only a value above its truncation is raised: 2.3 gives 2
    // and then 3, while -2.3 gives -2, which is not below -2.3, so -2 stays.
    auto truncated = static_cast<int>(value);
    return truncated + (static_cast<double>(truncated) < value ? 1 : 0);
}

bool OnlySpaces(const std::string& text) {
    // An empty string also counts as only spaces.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

} // namespace

CScreenDrawer::CScreenDrawer(const COrvCtrl& control, QPainter& device, TypeImageCache& cache)
    : viewport(control), painter(device), images(cache), metrics(device.font()) {
    // The client rectangle runs from the origin to its right and bottom, grown by kAreaMargin on
    // every side.
    area = QRect(0, 0, control.clientRect.right, control.clientRect.bottom)
               .adjusted(-kAreaMargin, -kAreaMargin, kAreaMargin, kAreaMargin);
    PagePointD topLeft = control.ClientToPageExact({area.left(), area.top()});
    // The +1 takes the far corner past the last pixel, so the page area covers that pixel's whole
    // extent. The min/max below keep the bounds ordered whichever way the mapping runs.
    PagePointD bottomRight = control.ClientToPageExact({area.right() + 1, area.bottom() + 1});
    pageArea = QRectF(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y));
    areaLeft = std::min(pageArea.left(), pageArea.right());
    areaRight = std::max(pageArea.left(), pageArea.right());
    areaTop = std::min(pageArea.top(), pageArea.bottom());
    areaBottom = std::max(pageArea.top(), pageArea.bottom());
    safeBox = {area.left() - kDeviceSafeMargin, area.top() - kDeviceSafeMargin,
               area.right() + kDeviceSafeMargin, area.bottom() + kDeviceSafeMargin};
    double pageMargin = PageSafeMargin(control.scale);
    pageSafeBox = {pageArea.left() - pageMargin, pageArea.top() - pageMargin,
                   pageArea.right() + pageMargin, pageArea.bottom() + pageMargin};
    fontHeight = metrics.height();
    fontAscent = metrics.ascent();
    widestCharacter = metrics.maxWidth();
    averageCharacter = metrics.averageCharWidth();
    // Text below kReadableTextPixels is drawn as a line of its length instead of glyphs.
    tinyText = device.font().pixelSize() < kReadableTextPixels;
    // These copies let Map work without calling into the control; the halves are integer
    // divisions.
    halfWidth = control.clientRect.right / 2;
    halfHeight = control.clientRect.bottom / 2;
    viewCentreX = control.centreX;
    viewCentreY = control.centreY;
    viewScale = control.scale;
}

// Character width and line height are converted from pixels to page units by dividing by the
// scale.
VisibleArea CScreenDrawer::PageArea() const {
    VisibleArea visible;
    visible.left = pageArea.left();
    visible.top = pageArea.top();
    visible.right = pageArea.right();
    visible.bottom = pageArea.bottom();
    visible.widestCharacter = widestCharacter / viewport.scale;
    visible.lineHeight = fontHeight / viewport.scale;
    visible.scale = viewport.scale;
    return visible;
}

CScreenDrawer::~CScreenDrawer() {
    FlushLines();
}

void CScreenDrawer::FlushLines() {
    // AxisLineBatch::Paint is only used once the two lists hold at least kLeastLines together.
    // Whatever the lists still hold afterwards is drawn here, and the lists are emptied.
    if (pendingLines.size() + pendingFrames.size() >= AxisLineBatch::kLeastLines) {
        AxisLineBatch::Paint(painter, pendingLines, pendingFrames, area);
    }
    if (!pendingLines.empty()) {
        painter.drawLines(pendingLines.data(), static_cast<int>(pendingLines.size()));
        pendingLines.clear();
    }
    if (!pendingFrames.empty()) {
        QBrush previous = painter.brush();
        // Frames are drawn with no brush so they stay outlines, then the caller's brush is
        // restored.
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(pendingFrames.data(), static_cast<int>(pendingFrames.size()));
        painter.setBrush(previous);
        pendingFrames.clear();
    }
}

// penWidth is divided by 100 before scaling: 50 at scale 4 gives ceil(2.0) = 2. A nonzero width
// never drops below one pixel, and zero stays 0, which a QPen treats as cosmetic.
int CScreenDrawer::PathPenWidth(int penWidth, double scale) {
    if (penWidth == 0) {
        return 0;
    }
    return std::max(CeilToInt(penWidth / 100.0 * scale), 1);
}

// For example, at scale 2, centre 100 and halfWidth 400, x = 130.25 gives dx = 60.5, which rounds
// up to 61, so the result is 461.
QPoint CScreenDrawer::Map(double x, double y) const {
    // The control's own mapping, without its guards where they cannot matter: a page point
    // this near the window rounds to an int with room to spare.
    double dx = (x - viewCentreX) * viewScale;
    double dy = (y - viewCentreY) * viewScale;
    if (std::abs(dx) < kPlainMapLimit && std::abs(dy) < kPlainMapLimit) {
        long long px = halfWidth + static_cast<long long>(CeilNear(dx));
        long long py = halfHeight + static_cast<long long>(CeilNear(dy));
        return {static_cast<int>(std::clamp<long long>(px, INT_MIN, INT_MAX)),
                static_cast<int>(std::clamp<long long>(py, INT_MIN, INT_MAX))};
    }
    // Offsets past kPlainMapLimit go through the control's own mapping.
    CPoint p = viewport.PageToClientD(x, y);
    return {p.x, p.y};
}

// This is the same formula in doubles, so a far point stays a large or infinite double instead of
// wrapping.
DevicePointD CScreenDrawer::MapD(double x, double y) const {
    return {halfWidth + std::ceil((x - viewCentreX) * viewScale),
            halfHeight + std::ceil((y - viewCentreY) * viewScale)};
}

// Each edge is clamped before ordering, so reversed corners still give a rectangle of positive
// size.
QRect CScreenDrawer::MapRect(double left, double top, double right, double bottom) const {
    DevicePointD a = MapD(left, top);
    DevicePointD b = MapD(right, bottom);
    // Edges beyond the safe box cannot show: they are moved onto it, so that no width or
    // height the toolkit works out overflows.
    auto x = [this](double v) { return CeilToInt(std::clamp(v, safeBox.left, safeBox.right)); };
    auto y = [this](double v) { return CeilToInt(std::clamp(v, safeBox.top, safeBox.bottom)); };
    return QRect(QPoint(std::min(x(a.x), x(b.x)), std::min(y(a.y), y(b.y))),
                 QPoint(std::max(x(a.x), x(b.x)), std::max(y(a.y), y(b.y))));
}

// Testing the two corners is enough, because both axes are tested against the same box.
bool CScreenDrawer::FitsSafeBox(double left, double top, double right, double bottom) const {
    return safeBox.Contains(MapD(left, top)) && safeBox.Contains(MapD(right, bottom));
}

void CScreenDrawer::AddPageLine(double x0, double y0, double x1, double y1) {
    if (InPageArea(x0, y0) && InPageArea(x1, y1)) {
        // Both ends in the window: nothing to cut, and each end maps as Map maps it.
        pendingLines.emplace_back(Map(x0, y0), Map(x1, y1));
        return;
    }
    // Cut in page units first: at a scale near the largest double a far end maps to infinity,
    // yet the part of the line in the window must still be drawn.
    DevicePointD a{x0, y0};
    DevicePointD b{x1, y1};
    if (ClipSegment(a, b, pageSafeBox)) {
        AddLine(MapD(a.x, a.y), MapD(b.x, b.y));
    }
}

void CScreenDrawer::AddLine(DevicePointD from, DevicePointD to) {
    // A segment wholly outside the safe box is dropped; each kept end rounds up to an int pixel.
    if (ClipSegment(from, to, safeBox)) {
        pendingLines.emplace_back(CeilToInt(from.x), CeilToInt(from.y), CeilToInt(to.x),
                                  CeilToInt(to.y));
    }
}

void CScreenDrawer::FillLargeCircle(double cx, double cy, double r) {
    // Zoomed far into a dot, the window lies wholly inside it: measured in page units, which
    // stay finite where the device's would not.
    bool covers = true;
    for (double x : {pageArea.left(), pageArea.right()}) {
        for (double y : {pageArea.top(), pageArea.bottom()}) {
            covers = covers && std::hypot(x - cx, y - cy) <= r;
        }
    }
    if (covers) {
        FlushLines();
        painter.fillRect(area, painter.brush());
        return;
    }
    DevicePointD c{halfWidth + (cx - viewCentreX) * viewScale,
                   halfHeight + (cy - viewCentreY) * viewScale};
    // DiscRows gives a span for each device row of the area the disc crosses. Lines batched
    // earlier are flushed first, so they stay beneath the fill.
    std::vector<DiscRow> rows = DiscRows(c.x, c.y, r * viewScale, area.top(), area.bottom());
    FlushLines();
    // Rows with the same span over the window go to the painter as one rectangle.
    auto clampX = [this](double v) {
        return CeilToInt(std::clamp<double>(v, area.left(), area.right() + 1));
    };
    // For example, rows 10 to 14 that all clamp to the same x0 and x1 become one fillRect five
    // rows high. Spans that clamping empties are skipped.
    size_t i = 0;
    while (i < rows.size()) {
        int x0 = clampX(rows[i].left);
        int x1 = clampX(rows[i].right);
        size_t j = i + 1;
        while (j < rows.size() && clampX(rows[j].left) == x0 && clampX(rows[j].right) == x1) {
            ++j;
        }
        if (x1 > x0) {
            painter.fillRect(x0, rows[i].y, x1 - x0, static_cast<int>(j - i), painter.brush());
        }
        i = j;
    }
}

void CScreenDrawer::FrameLargeCircle(double cx, double cy, double r) {
    DevicePointD c{halfWidth + (cx - viewCentreX) * viewScale,
                   halfHeight + (cy - viewCentreY) * viewScale};
    std::vector<DiscRow> rows = DiscRows(c.x, c.y, r * viewScale, area.top(), area.bottom());
    if (rows.empty()) {
        return;
    }
    // The left and right halves of the outline, one point per row; where the top or the bottom
    // of the circle lies in the window, its last row's ends are joined across.
    for (size_t i = 1; i < rows.size(); ++i) {
        double y0 = rows[i - 1].y;
        double y1 = rows[i].y;
        AddLine({rows[i - 1].left, y0}, {rows[i].left, y1});
        AddLine({rows[i - 1].right, y0}, {rows[i].right, y1});
    }
    // A first row below the area's top means the circle's top is in the window; the last row and
    // the bottom work the same way.
    if (rows.front().y > area.top()) {
        AddLine({rows.front().left, static_cast<double>(rows.front().y)},
                {rows.front().right, static_cast<double>(rows.front().y)});
    }
    if (rows.back().y < area.bottom()) {
        AddLine({rows.back().left, static_cast<double>(rows.back().y)},
                {rows.back().right, static_cast<double>(rows.back().y)});
    }
}

void CScreenDrawer::DrawClippedPath(const QPainterPath& device, bool stroke, bool fill) {
    QPainterPath clipped;
    clipped.setFillRule(device.fillRule());
    // The device path is flattened into polygons. A filled figure is cut as a whole polygon by
    // ClipPolygon and closed; an outline is cut segment by segment.
    for (const QPolygonF& figure : device.toSubpathPolygons()) {
        if (fill) {
            std::vector<DevicePointD> points;
            points.reserve(static_cast<size_t>(figure.size()));
            for (const QPointF& p : figure) {
                points.push_back({p.x(), p.y()});
            }
            std::vector<DevicePointD> inside = ClipPolygon(points, safeBox);
            for (size_t i = 0; i < inside.size(); ++i) {
                QPointF p(CeilToInt(inside[i].x), CeilToInt(inside[i].y));
                if (i == 0) {
                    clipped.moveTo(p);
                } else {
                    clipped.lineTo(p);
                }
            }
            clipped.closeSubpath();
            continue;
        }
        // An outline: each piece cut down on its own; pieces that meet stay one line.
        QPointF lastEnd;
        bool open = false;
        for (qsizetype i = 1; i < figure.size(); ++i) {
            DevicePointD a{figure[i - 1].x(), figure[i - 1].y()};
            DevicePointD b{figure[i].x(), figure[i].y()};
            if (!ClipSegment(a, b, safeBox)) {
                open = false;
                continue;
            }
            QPointF from(CeilToInt(a.x), CeilToInt(a.y));
            QPointF to(CeilToInt(b.x), CeilToInt(b.y));
            // A segment starts a new piece when the one before it was cut away or ended elsewhere,
            // so a gap made by clipping stays a gap.
            if (!open || from != lastEnd) {
                clipped.moveTo(from);
            }
            clipped.lineTo(to);
            lastEnd = to;
            open = true;
        }
    }
    // No fill means the path is only stroked, whatever stroke says; a fill without stroke only
    // fills; both draw the path with pen and brush.
    if (!fill) {
        painter.strokePath(clipped, painter.pen());
    } else if (!stroke) {
        painter.fillPath(clipped, painter.brush());
    } else {
        painter.drawPath(clipped);
    }
}

bool CScreenDrawer::Visible(const QRect& deviceBox) const {
    // The edges are inclusive, so a box that only touches the area counts as visible.
    return deviceBox.left() <= area.right() && deviceBox.right() >= area.left() &&
           deviceBox.top() <= area.bottom() && deviceBox.bottom() >= area.top();
}

bool CScreenDrawer::PageVisible(double left, double top, double right, double bottom) const {
    // The corners may come in any order.
    return std::min(left, right) <= pageArea.right() && std::max(left, right) >= pageArea.left() &&
           std::min(top, bottom) <= pageArea.bottom() && std::max(top, bottom) >= pageArea.top();
}

void CScreenDrawer::ExtendPath(double x, double y) {
    // The first point starts the box at zero size.
    if (pathEmpty) {
        pathBox = QRectF(x, y, 0, 0);
        pathEmpty = false;
        return;
    }
    pathBox.setLeft(std::min(pathBox.left(), x));
    pathBox.setRight(std::max(pathBox.right(), x));
    pathBox.setTop(std::min(pathBox.top(), y));
    pathBox.setBottom(std::max(pathBox.bottom(), y));
}

void CScreenDrawer::AddToPath(const QRectF& box, bool ellipse) {
    if (ellipse) {
        path.addEllipse(box);
    } else {
        path.addRect(box);
    }
    // The bounds are taken from the box's two corners in page units.
    ExtendPath(box.left(), box.top());
    ExtendPath(box.right(), box.bottom());
}

void CScreenDrawer::FrameRect(double left, double top, double right, double bottom) {
    if (inPath) {
        AddToPath(QRectF(QPointF(left, top), QPointF(right, bottom)), false);
        return;
    }
    QRect box;
    // Inside the page area the integer Map is used; a frame that is visible but reaches outside
    // goes through MapRect's clamping, and any other frame is skipped.
    if (InPageArea(left, top) && InPageArea(right, bottom)) {
        // Within the window no edge needs holding to the safe box.
        QPoint a = Map(left, top);
        QPoint b = Map(right, bottom);
        box = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    } else if (PageVisible(left, top, right, bottom)) {
        box = MapRect(left, top, right, bottom);
    } else {
        return;
    }
    // The outline covers the box's first column and row but not its last, as a device rectangle
    // of (left, top, right, bottom) does.
    pendingFrames.emplace_back(box.left(), box.top(), std::max(box.width() - 2, 0),
                               std::max(box.height() - 2, 0));
}

void CScreenDrawer::LineTo(double x, double y) {
    if (inPath) {
        path.lineTo(x, y);
        ExtendPath(x, y);
    } else if (PageVisible(currentX, currentY, x, y)) {
        AddPageLine(currentX, currentY, x, y);
    }
    // The current point moves even when the segment is culled, so the next segment starts from the
    // right place.
    currentX = x;
    currentY = y;
}

void CScreenDrawer::PolylineTo(const double* coordinates, int count) {
    // points below holds maxPoints + 1 entries, which is why count is bounded.
    ORV_CHECK(count >= 0 && count <= maxPoints, "ERR120");
    if (count == 0) {
        return;
    }
    // The bounding box includes the current point, where the first segment starts.
    QRectF box(currentX, currentY, 0, 0);
    for (int i = 0; i < count; ++i) {
        double x = coordinates[2 * i];
        double y = coordinates[2 * i + 1];
        box = box.united(QRectF(x, y, 0, 0));
        if (inPath) {
            path.lineTo(x, y);
            ExtendPath(x, y);
        }
    }
    // The polyline is visible but some point maps past the safe box, so each segment is clipped on
    // its own.
    if (!inPath && PageVisible(box.left(), box.top(), box.right(), box.bottom()) &&
        !FitsSafeBox(box.left(), box.top(), box.right(), box.bottom())) {
        // Reaching beyond what the painter takes: piece by piece, each cut down.
        double fromX = currentX;
        double fromY = currentY;
        for (int i = 0; i < count; ++i) {
            AddPageLine(fromX, fromY, coordinates[2 * i], coordinates[2 * i + 1]);
            fromX = coordinates[2 * i];
            fromY = coordinates[2 * i + 1];
        }
    } else if (!inPath && PageVisible(box.left(), box.top(), box.right(), box.bottom())) {
        // Otherwise the current point and every vertex go to the painter in one polyline.
        QPoint points[maxPoints + 1];
        points[0] = Map(currentX, currentY);
        for (int i = 0; i < count; ++i) {
            points[i + 1] = Map(coordinates[2 * i], coordinates[2 * i + 1]);
        }
        FlushLines();
        painter.drawPolyline(points, count + 1);
    }
    // count is at least 1 here, so the last pair becomes the current point.
    currentX = coordinates[2 * count - 2];
    currentY = coordinates[2 * count - 1];
}

void CScreenDrawer::PolyBezierTo(const double* coordinates, int count) {
    // Each curve takes three points: two control points and the end.
    ORV_CHECK(count >= 0 && count <= maxPoints && count % 3 == 0, "ERR121");
    if (count == 0) {
        return;
    }
    // A Bézier lies within its control points.
    QRectF box(currentX, currentY, 0, 0);
    for (int i = 0; i < count; ++i) {
        box = box.united(QRectF(coordinates[2 * i], coordinates[2 * i + 1], 0, 0));
    }
    if (inPath) {
        for (int i = 0; i + 2 < count; i += 3) {
            const double* c = coordinates + 2 * i;
            path.cubicTo(c[0], c[1], c[2], c[3], c[4], c[5]);
        }
        ExtendPath(box.left(), box.top());
        ExtendPath(box.right(), box.bottom());
    } else if (PageVisible(box.left(), box.top(), box.right(), box.bottom()) &&
               !FitsSafeBox(box.left(), box.top(), box.right(), box.bottom())) {
        // Mapped in doubles, the curves are flattened and clipped by DrawClippedPath, with the
        // brush cleared so the curve is not filled.
        auto point = [this](double x, double y) {
            DevicePointD p = MapD(x, y);
            return QPointF(p.x, p.y);
        };
        QPainterPath curves(point(currentX, currentY));
        for (int i = 0; i + 2 < count; i += 3) {
            const double* c = coordinates + 2 * i;
            curves.cubicTo(point(c[0], c[1]), point(c[2], c[3]), point(c[4], c[5]));
        }
        FlushLines();
        QBrush previous = painter.brush();
        painter.setBrush(Qt::NoBrush);
        DrawClippedPath(curves, true, false);
        painter.setBrush(previous);
    } else if (PageVisible(box.left(), box.top(), box.right(), box.bottom())) {
        QPainterPath curves(Map(currentX, currentY));
        for (int i = 0; i + 2 < count; i += 3) {
            const double* c = coordinates + 2 * i;
            curves.cubicTo(Map(c[0], c[1]), Map(c[2], c[3]), Map(c[4], c[5]));
        }
        FlushLines();
        QBrush previous = painter.brush();
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curves);
        painter.setBrush(previous);
    }
    currentX = coordinates[2 * count - 2];
    currentY = coordinates[2 * count - 1];
}

void CScreenDrawer::MoveTo(double x, double y) {
    currentX = x;
    currentY = y;
    if (inPath) {
        path.moveTo(x, y);
        ExtendPath(x, y);
    }
}

void CScreenDrawer::Text(double x, double y, const std::string& text, int direction, int hAlign,
                         int vAlign) {
    if (text.empty() || OnlySpaces(text)) {
        // Nothing would show; the alignments are still checked as for any text.
        PlaceText(x, y, direction, hAlign, vAlign, 0, 0, 0);
        return;
    }
    // A cheap bound first: no text reaches farther from its anchor than its length in the
    // widest character plus one line.
    DevicePointD anchor = MapD(x, y);
    // For example, 10 characters with a widest of 12 and a height of 15 give a square of 135
    // pixels around the anchor. The test is written as the negation of being inside, so a NaN
    // anchor also skips.
    double r = std::min(static_cast<double>(text.size()) * widestCharacter + fontHeight,
                        static_cast<double>(1 << 28));
    if (!(anchor.x + r >= area.left() && anchor.x - r <= area.right() &&
          anchor.y + r >= area.top() && anchor.y - r <= area.bottom())) {
        PlaceText(x, y, direction, hAlign, vAlign, 0, 0, 0);
        return;
    }
    double scale = viewport.scale;
    double th = fontHeight / scale;
    // Tiny text becomes one stroke as long as the text at the average character width: horizontal
    // for direction 0, vertical otherwise.
    if (tinyText) {
        double tw = static_cast<double>(text.size()) * averageCharacter / scale;
        TextStart start = PlaceText(x, y, direction, hAlign, vAlign, tw, th, th / 2);
        if (direction == 0) {
            AddPageLine(start.x, start.y, start.x + tw, start.y);
        } else {
            AddPageLine(start.x, start.y, start.x, start.y - tw);
        }
        return;
    }
    // Batched lines are flushed first, so text is drawn over them.
    FlushLines();
    QString shown = ToQString(text);
    double tw = metrics.horizontalAdvance(shown) / scale;
    // The start is the top-left corner of the text cell as it reads: for upward text, the
    // lower-left corner of the turned cell.
    TextStart start = PlaceText(x, y, direction, hAlign, vAlign, tw, th, 0);
    QPoint origin = Map(start.x, start.y);
    if (direction == 0) {
        // drawText takes the baseline, so the ascent is added to the cell's top.
        painter.drawText(origin.x(), origin.y() + fontAscent, shown);
        return;
    }
    // The transform turns around the origin, so drawing at (0, ascent) places the turned text's
    // cell at origin.
    TurningTransform turn =
        MakeTurningTransform(direction, origin.x(), origin.y(), origin.x(), origin.y());
    QTransform previous = painter.transform();
    painter.setTransform(QTransform(turn.m11, turn.m12, turn.m21, turn.m22, turn.dx, turn.dy));
    painter.drawText(0, fontAscent, shown);
    painter.setTransform(previous);
}

void CScreenDrawer::FillCircle(double cx, double cy, double r) {
    if (inPath) {
        AddToPath(QRectF(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r)), true);
        return;
    }
    // A visible circle past the safe box is filled by rows; otherwise the ellipse fits the mapped
    // box, shrunk as frames are.
    if (PageVisible(cx - r, cy - r, cx + r, cy + r) &&
        !FitsSafeBox(cx - r, cy - r, cx + r, cy + r)) {
        FillLargeCircle(cx, cy, r);
    } else if (PageVisible(cx - r, cy - r, cx + r, cy + r)) {
        QRect box = MapRect(cx - r, cy - r, cx + r, cy + r);
        FlushLines();
        painter.drawEllipse(box.left(), box.top(), std::max(box.width() - 2, 0),
                            std::max(box.height() - 2, 0));
    }
}

void CScreenDrawer::FrameCircle(double cx, double cy, double r) {
    if (inPath) {
        AddToPath(QRectF(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r)), true);
        return;
    }
    if (!PageVisible(cx - r, cy - r, cx + r, cy + r)) {
        return;
    }
    // A visible circle past the safe box is outlined by rows.
    if (!FitsSafeBox(cx - r, cy - r, cx + r, cy + r)) {
        FrameLargeCircle(cx, cy, r);
        return;
    }
    QRect box = MapRect(cx - r, cy - r, cx + r, cy + r);
    FlushLines();
    QBrush previous = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.left(), box.top(), std::max(box.width() - 2, 0),
                        std::max(box.height() - 2, 0));
    painter.setBrush(previous);
}

void CScreenDrawer::FillRect(double left, double top, double right, double bottom) {
    if (inPath) {
        AddToPath(QRectF(QPointF(left, top), QPointF(right, bottom)), false);
        return;
    }
    if (PageVisible(left, top, right, bottom)) {
        // Pen and brush are both black: the device rectangle (left, top, right, bottom) filled.
        QRect box = MapRect(left, top, right, bottom);
        FlushLines();
        // fillRect covers exactly its width, so the -1 leaves off the last column and row: corners
        // 10 to 20 fill pixels 10 to 19.
        painter.fillRect(box.left(), box.top(), box.width() - 1, box.height() - 1, painter.brush());
    }
}

void CScreenDrawer::DrawImage(double left, double top, double right, double bottom,
                              const CComponentType& type, int orientation) {
    // In doubles: the corners of an image far larger than the window stay where they are.
    DevicePointD a = MapD(left, top);
    DevicePointD b = MapD(right, bottom);
    // The turning transform is made from the mapped corners before the image and visibility
    // checks.
    TurningTransform turn = MakeTurningTransform(orientation, a.x, a.y, b.x, b.y);
    const QImage& image = images.ImageOf(type);
    if (image.isNull() || !Visible(MapRect(left, top, right, bottom))) {
        return;
    }
    double dw = b.x - a.x;
    double dh = b.y - a.y;
    // For orientations 1 and 3, the image's own width and height are the mapped height and width.
    if (orientation == 1 || orientation == 3) {
        std::swap(dw, dh);
    }
    FlushLines();
    QTransform previous = painter.transform();
    painter.setTransform(QTransform(turn.m11, turn.m12, turn.m21, turn.m22, turn.dx, turn.dy));
    painter.drawImage(QRectF(0, 0, dw, dh), image);
    painter.setTransform(previous);
}

void CScreenDrawer::BeginPath() {
    // The path is emptied and its box reset; every shape call adds to it until EndPath.
    inPath = 1;
    path.clear();
    pathEmpty = true;
}

void CScreenDrawer::EndPath() {
    inPath = 0;
}

void CScreenDrawer::CloseFigure() {
    // This acts on the path whether or not a path is open.
    path.closeSubpath();
}

void CScreenDrawer::PaintPath(int stroke, int fill) {
    int width = PathPenWidth(penWidth, viewport.scale);
    // Pen width plus margin, in page units, widens the cull box: width 3 at scale 2 gives a reach
    // of 3.5.
    double reach = (width + kAreaMargin) / viewport.scale;
    if (pathEmpty || !PageVisible(pathBox.left() - reach, pathBox.top() - reach,
                                  pathBox.right() + reach, pathBox.bottom() + reach)) {
        return;
    }
    // A path reaching past the safe box is mapped in doubles and clipped before it is drawn.
    if (!FitsSafeBox(pathBox.left(), pathBox.top(), pathBox.right(), pathBox.bottom())) {
        QPainterPath device;
        for (int i = 0; i < path.elementCount(); ++i) {
            QPainterPath::Element element = path.elementAt(i);
            DevicePointD p = MapD(element.x, element.y);
            if (element.isMoveTo()) {
                device.moveTo(p.x, p.y);
            } else if (element.isLineTo()) {
                device.lineTo(p.x, p.y);
            } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
                DevicePointD second = MapD(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
                DevicePointD end = MapD(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                device.cubicTo(p.x, p.y, second.x, second.y, end.x, end.y);
                i += 2;
            }
        }
        FlushLines();
        QPen previous;
        // A nonzero width gets a round-capped pen for this path only; a zero width keeps the
        // current pen.
        if (width != 0) {
            previous = painter.pen();
            painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        DrawClippedPath(device, stroke != 0, fill != 0);
        if (width != 0) {
            painter.setPen(previous);
        }
        return;
    }
    // Every point to its whole device pixel, as the rest of the page is drawn. The device path
    // keeps its memory from one painted path to the next.
    QPainterPath& device = devicePath;
    device.clear();
    for (int i = 0; i < path.elementCount(); ++i) {
        QPainterPath::Element element = path.elementAt(i);
        QPoint p = Map(element.x, element.y);
        if (element.isMoveTo()) {
            device.moveTo(p);
        } else if (element.isLineTo()) {
            device.lineTo(p);
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            QPainterPath::Element second = path.elementAt(i + 1);
            QPainterPath::Element end = path.elementAt(i + 2);
            device.cubicTo(p, Map(second.x, second.y), Map(end.x, end.y));
            i += 2;
        }
    }
    FlushLines();
    QPen previous;
    if (width != 0) {
        previous = painter.pen();
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    if (fill == 0) {
        painter.strokePath(device, painter.pen());
    } else if (stroke == 0) {
        painter.fillPath(device, painter.brush());
    } else {
        painter.drawPath(device);
    }
    if (width != 0) {
        painter.setPen(previous);
    }
}
