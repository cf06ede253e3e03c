#include "app/screendrawer.h"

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

bool OnlySpaces(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

} // namespace

CScreenDrawer::CScreenDrawer(const COrvCtrl& control, QPainter& device, TypeImageCache& cache)
    : viewport(control), painter(device), images(cache), metrics(device.font()) {
    area = QRect(0, 0, control.clientRect.right, control.clientRect.bottom)
               .adjusted(-kAreaMargin, -kAreaMargin, kAreaMargin, kAreaMargin);
    PagePointD topLeft = control.ClientToPageExact({area.left(), area.top()});
    PagePointD bottomRight = control.ClientToPageExact({area.right() + 1, area.bottom() + 1});
    pageArea = QRectF(QPointF(topLeft.x, topLeft.y), QPointF(bottomRight.x, bottomRight.y));
    fontHeight = metrics.height();
    fontAscent = metrics.ascent();
    widestCharacter = metrics.maxWidth();
    averageCharacter = metrics.averageCharWidth();
    tinyText = device.font().pixelSize() < kReadableTextPixels;
    halfWidth = control.clientRect.right / 2;
    halfHeight = control.clientRect.bottom / 2;
    viewCentreX = control.centreX;
    viewCentreY = control.centreY;
    viewScale = control.scale;
}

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
    if (!pendingLines.empty()) {
        painter.drawLines(pendingLines.data(), static_cast<int>(pendingLines.size()));
        pendingLines.clear();
    }
    if (!pendingFrames.empty()) {
        QBrush previous = painter.brush();
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(pendingFrames.data(), static_cast<int>(pendingFrames.size()));
        painter.setBrush(previous);
        pendingFrames.clear();
    }
}

int CScreenDrawer::PathPenWidth(int penWidth, double scale) {
    if (penWidth == 0) {
        return 0;
    }
    return std::max(CeilToInt(penWidth / 100.0 * scale), 1);
}

QPoint CScreenDrawer::Map(double x, double y) const {
    // The control's own mapping, without its guards where they cannot matter: a page point
    // this near the window rounds to an int with room to spare.
    double dx = (x - viewCentreX) * viewScale;
    double dy = (y - viewCentreY) * viewScale;
    if (std::abs(dx) < kPlainMapLimit && std::abs(dy) < kPlainMapLimit) {
        long long px = halfWidth + static_cast<long long>(std::ceil(dx));
        long long py = halfHeight + static_cast<long long>(std::ceil(dy));
        return {static_cast<int>(std::clamp<long long>(px, INT_MIN, INT_MAX)),
                static_cast<int>(std::clamp<long long>(py, INT_MIN, INT_MAX))};
    }
    CPoint p = viewport.PageToClientD(x, y);
    return {p.x, p.y};
}

QRect CScreenDrawer::MapRect(double left, double top, double right, double bottom) const {
    CRect r = viewport.PageRectToClientD(left, top, right, bottom);
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
}

bool CScreenDrawer::Visible(const QRect& deviceBox) const {
    return deviceBox.left() <= area.right() && deviceBox.right() >= area.left() &&
           deviceBox.top() <= area.bottom() && deviceBox.bottom() >= area.top();
}

bool CScreenDrawer::PageVisible(double left, double top, double right, double bottom) const {
    return std::min(left, right) <= pageArea.right() && std::max(left, right) >= pageArea.left() &&
           std::min(top, bottom) <= pageArea.bottom() && std::max(top, bottom) >= pageArea.top();
}

void CScreenDrawer::ExtendPath(double x, double y) {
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
    ExtendPath(box.left(), box.top());
    ExtendPath(box.right(), box.bottom());
}

void CScreenDrawer::FrameRect(double left, double top, double right, double bottom) {
    if (inPath) {
        AddToPath(QRectF(QPointF(left, top), QPointF(right, bottom)), false);
        return;
    }
    if (!PageVisible(left, top, right, bottom)) {
        return;
    }
    QRect box = MapRect(left, top, right, bottom);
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
        pendingLines.emplace_back(Map(currentX, currentY), Map(x, y));
    }
    currentX = x;
    currentY = y;
}

void CScreenDrawer::PolylineTo(const double* coordinates, int count) {
    ORV_CHECK(count >= 0 && count <= maxPoints, "ERR120");
    if (count == 0) {
        return;
    }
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
    if (!inPath && PageVisible(box.left(), box.top(), box.right(), box.bottom())) {
        QPoint points[maxPoints + 1];
        points[0] = Map(currentX, currentY);
        for (int i = 0; i < count; ++i) {
            points[i + 1] = Map(coordinates[2 * i], coordinates[2 * i + 1]);
        }
        FlushLines();
        painter.drawPolyline(points, count + 1);
    }
    currentX = coordinates[2 * count - 2];
    currentY = coordinates[2 * count - 1];
}

void CScreenDrawer::PolyBezierTo(const double* coordinates, int count) {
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
    QPoint anchor = Map(x, y);
    long long reach = static_cast<long long>(text.size()) * widestCharacter + fontHeight;
    int r = static_cast<int>(std::min<long long>(reach, 1 << 28));
    if (!Visible(QRect(anchor.x() - r, anchor.y() - r, 2 * r, 2 * r))) {
        PlaceText(x, y, direction, hAlign, vAlign, 0, 0, 0);
        return;
    }
    double scale = viewport.scale;
    double th = fontHeight / scale;
    if (tinyText) {
        double tw = static_cast<double>(text.size()) * averageCharacter / scale;
        TextStart start = PlaceText(x, y, direction, hAlign, vAlign, tw, th, th / 2);
        QPoint from = Map(start.x, start.y);
        QPoint to = direction == 0 ? Map(start.x + tw, start.y) : Map(start.x, start.y - tw);
        pendingLines.emplace_back(from, to);
        return;
    }
    FlushLines();
    QString shown = ToQString(text);
    double tw = metrics.horizontalAdvance(shown) / scale;
    // The start is the top-left corner of the text cell as it reads: for upward text, the
    // lower-left corner of the turned cell.
    TextStart start = PlaceText(x, y, direction, hAlign, vAlign, tw, th, 0);
    QPoint origin = Map(start.x, start.y);
    if (direction == 0) {
        painter.drawText(origin.x(), origin.y() + fontAscent, shown);
        return;
    }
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
    if (PageVisible(cx - r, cy - r, cx + r, cy + r)) {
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
        painter.fillRect(box.left(), box.top(), box.width() - 1, box.height() - 1, painter.brush());
    }
}

void CScreenDrawer::DrawImage(double left, double top, double right, double bottom,
                              const CComponentType& type, int orientation) {
    CRect mapped = viewport.PageRectToClientD(left, top, right, bottom);
    TurningTransform turn =
        MakeTurningTransform(orientation, mapped.left, mapped.top, mapped.right, mapped.bottom);
    const QImage& image = images.ImageOf(type);
    if (image.isNull() || !Visible(MapRect(left, top, right, bottom))) {
        return;
    }
    long long dw = static_cast<long long>(mapped.right) - mapped.left;
    long long dh = static_cast<long long>(mapped.bottom) - mapped.top;
    if (orientation == 1 || orientation == 3) {
        std::swap(dw, dh);
    }
    FlushLines();
    QTransform previous = painter.transform();
    painter.setTransform(QTransform(turn.m11, turn.m12, turn.m21, turn.m22, turn.dx, turn.dy));
    painter.drawImage(QRectF(0, 0, static_cast<double>(dw), static_cast<double>(dh)), image);
    painter.setTransform(previous);
}

void CScreenDrawer::BeginPath() {
    inPath = 1;
    path.clear();
    pathEmpty = true;
}

void CScreenDrawer::EndPath() {
    inPath = 0;
}

void CScreenDrawer::CloseFigure() {
    path.closeSubpath();
}

void CScreenDrawer::PaintPath(int stroke, int fill) {
    int width = PathPenWidth(penWidth, viewport.scale);
    double reach = (width + kAreaMargin) / viewport.scale;
    if (pathEmpty || !PageVisible(pathBox.left() - reach, pathBox.top() - reach,
                                  pathBox.right() + reach, pathBox.bottom() + reach)) {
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
