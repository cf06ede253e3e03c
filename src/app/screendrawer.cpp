#include "app/screendrawer.h"

#include "app/textcodec.h"
#include "app/typeimages.h"
#include "editor/orvctrl.h"
#include "model/check.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Room around the painted area for pen widths and joins of the thin lines of a page.
constexpr int kAreaMargin = 4;

bool OnlySpaces(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

} // namespace

CScreenDrawer::CScreenDrawer(const COrvCtrl& control, QPainter& device, TypeImageCache& cache)
    : viewport(control), painter(device), images(cache), metrics(device.font()) {
    area = QRect(0, 0, control.clientRect.right, control.clientRect.bottom)
               .adjusted(-kAreaMargin, -kAreaMargin, kAreaMargin, kAreaMargin);
}

int CScreenDrawer::PathPenWidth(int penWidth, double scale) {
    if (penWidth == 0) {
        return 0;
    }
    return std::max(CeilToInt(penWidth / 100.0 * scale), 1);
}

QPoint CScreenDrawer::Map(double x, double y) const {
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

void CScreenDrawer::Extend(const QPoint& p) {
    if (pathEmpty) {
        pathBox = QRect(p, p);
        pathEmpty = false;
        return;
    }
    pathBox.setLeft(std::min(pathBox.left(), p.x()));
    pathBox.setRight(std::max(pathBox.right(), p.x()));
    pathBox.setTop(std::min(pathBox.top(), p.y()));
    pathBox.setBottom(std::max(pathBox.bottom(), p.y()));
}

void CScreenDrawer::FrameRect(double left, double top, double right, double bottom) {
    QRect box = MapRect(left, top, right, bottom);
    if (inPath) {
        path.addRect(box);
        Extend(box.topLeft());
        Extend(box.bottomRight());
        return;
    }
    if (!Visible(box)) {
        return;
    }
    // The outline covers the box's first column and row but not its last, as a device rectangle
    // of (left, top, right, bottom) does.
    QBrush previous = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.left(), box.top(), std::max(box.width() - 2, 0),
                     std::max(box.height() - 2, 0));
    painter.setBrush(previous);
}

void CScreenDrawer::LineTo(double x, double y) {
    QPoint to = Map(x, y);
    if (inPath) {
        path.lineTo(to);
        Extend(to);
    } else if (Visible(QRect(current, to).normalized())) {
        painter.drawLine(current, to);
    }
    current = to;
}

void CScreenDrawer::PolylineTo(const double* coordinates, int count) {
    ORV_CHECK(count >= 0 && count <= maxPoints, "ERR120");
    QPoint points[maxPoints + 1];
    points[0] = current;
    QRect box(current, current);
    for (int i = 0; i < count; ++i) {
        points[i + 1] = Map(coordinates[2 * i], coordinates[2 * i + 1]);
        box = box.united(QRect(points[i + 1], points[i + 1]));
        if (inPath) {
            path.lineTo(points[i + 1]);
            Extend(points[i + 1]);
        }
    }
    if (!inPath && count > 0 && Visible(box)) {
        painter.drawPolyline(points, count + 1);
    }
    current = points[count];
}

void CScreenDrawer::PolyBezierTo(const double* coordinates, int count) {
    ORV_CHECK(count >= 0 && count <= maxPoints && count % 3 == 0, "ERR121");
    QPainterPath curves(current);
    QRect box(current, current);
    for (int i = 0; i + 2 < count; i += 3) {
        QPoint c1 = Map(coordinates[2 * i], coordinates[2 * i + 1]);
        QPoint c2 = Map(coordinates[2 * i + 2], coordinates[2 * i + 3]);
        QPoint end = Map(coordinates[2 * i + 4], coordinates[2 * i + 5]);
        for (const QPoint& p : {c1, c2, end}) {
            box = box.united(QRect(p, p)); // a Bézier lies within its control points
        }
        if (inPath) {
            path.cubicTo(c1, c2, end);
            Extend(c1);
            Extend(c2);
            Extend(end);
        } else {
            curves.cubicTo(c1, c2, end);
        }
        current = end;
    }
    if (!inPath && count > 0 && Visible(box)) {
        QBrush previous = painter.brush();
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curves);
        painter.setBrush(previous);
    }
}

void CScreenDrawer::MoveTo(double x, double y) {
    current = Map(x, y);
    if (inPath) {
        path.moveTo(current);
        Extend(current);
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
    long long reach = static_cast<long long>(text.size()) * metrics.maxWidth() + metrics.height();
    int r = static_cast<int>(std::min<long long>(reach, 1 << 28));
    if (!Visible(QRect(anchor.x() - r, anchor.y() - r, 2 * r, 2 * r))) {
        PlaceText(x, y, direction, hAlign, vAlign, 0, 0, 0);
        return;
    }
    QString shown = ToQString(text);
    double scale = viewport.scale;
    double tw = metrics.horizontalAdvance(shown) / scale;
    double th = metrics.height() / scale;
    // The start is the top-left corner of the text cell as it reads: for upward text, the
    // lower-left corner of the turned cell.
    TextStart start = PlaceText(x, y, direction, hAlign, vAlign, tw, th, 0);
    QPoint origin = Map(start.x, start.y);
    if (direction == 0) {
        painter.drawText(origin.x(), origin.y() + metrics.ascent(), shown);
        return;
    }
    TurningTransform turn =
        MakeTurningTransform(direction, origin.x(), origin.y(), origin.x(), origin.y());
    QTransform previous = painter.transform();
    painter.setTransform(QTransform(turn.m11, turn.m12, turn.m21, turn.m22, turn.dx, turn.dy));
    painter.drawText(0, metrics.ascent(), shown);
    painter.setTransform(previous);
}

void CScreenDrawer::FillCircle(double cx, double cy, double r) {
    QRect box = MapRect(cx - r, cy - r, cx + r, cy + r);
    if (inPath) {
        path.addEllipse(box);
        Extend(box.topLeft());
        Extend(box.bottomRight());
        return;
    }
    if (Visible(box)) {
        painter.drawEllipse(box.left(), box.top(), std::max(box.width() - 2, 0),
                            std::max(box.height() - 2, 0));
    }
}

void CScreenDrawer::FrameCircle(double cx, double cy, double r) {
    QRect box = MapRect(cx - r, cy - r, cx + r, cy + r);
    if (inPath) {
        path.addEllipse(box);
        Extend(box.topLeft());
        Extend(box.bottomRight());
        return;
    }
    if (!Visible(box)) {
        return;
    }
    QBrush previous = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.left(), box.top(), std::max(box.width() - 2, 0),
                        std::max(box.height() - 2, 0));
    painter.setBrush(previous);
}

void CScreenDrawer::FillRect(double left, double top, double right, double bottom) {
    QRect box = MapRect(left, top, right, bottom);
    if (inPath) {
        path.addRect(box);
        Extend(box.topLeft());
        Extend(box.bottomRight());
        return;
    }
    if (Visible(box)) {
        // Pen and brush are both black: the device rectangle (left, top, right, bottom) filled.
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
    if (pathEmpty || !Visible(pathBox.adjusted(-width, -width, width, width))) {
        return;
    }
    if (fill == 0) {
        QPen previous = painter.pen();
        if (width != 0) {
            painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter.strokePath(path, painter.pen());
        painter.setPen(previous);
    } else if (stroke == 0) {
        painter.fillPath(path, painter.brush());
    } else {
        QPen previous = painter.pen();
        if (width != 0) {
            painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        painter.drawPath(path);
        painter.setPen(previous);
    }
}
