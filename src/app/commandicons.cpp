/*
 * Draws every toolbar icon in code instead of loading images. SketchOf maps a command id to a
 * function that paints on a 16 by 16 grid, Render scales that grid onto a transparent pixmap of 16
 * or 32 pixels, and IconOf packs both sizes into one icon. Small helpers paint the shapes the
 * icons share: a sheet with a folded corner, grey text lines, round badges with a plus, cross or
 * tick, and turning arrows. Several helpers leave the pen set for whatever is drawn next, so the
 * order of calls inside a sketch matters.
 */
#include "app/commandicons.h"

#include "app/commandtable.h"
#include "editor/orvctrl.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// The palette of every icon: kInk for outlines and kPaper for the fills behind them, with the rest
// as accents, green for adding and checks, red for deleting and blue for many others.
const QColor kInk(43, 58, 74);
const QColor kPaper(255, 255, 255);
const QColor kBlue(47, 111, 192);
const QColor kGreen(46, 139, 62);
const QColor kRed(192, 57, 43);
const QColor kYellow(230, 180, 50);
const QColor kGrey(150, 160, 170);

// Drawing happens on a 16 x 16 grid; lines sit on pixel centres so they stay crisp.
using Sketch = std::function<void(QPainter&)>;

// Round caps and joins keep short strokes and corners soft once antialiased; the width is in grid
// units, so 1.5 becomes 3 pixels at size 32.
QPen Ink(const QColor& colour = kInk, double width = 1.0) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page w by h whose top-right corner is cut 3 units in; the two extra lines draw the fold. It
// leaves the pen as ink and the brush as paper.
void Sheet(QPainter& p, double x, double y, double w, double h) {
    p.setPen(Ink());
    p.setBrush(kPaper);
    QPainterPath outline;
    outline.moveTo(x, y);
    outline.lineTo(x + w - 3, y);
    outline.lineTo(x + w, y + 3);
    outline.lineTo(x + w, y + h);
    outline.lineTo(x, y + h);
    outline.closeSubpath();
    p.drawPath(outline);
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

// Draws count grey rules 2 units apart, starting at y: TextLines(p, 8.5, 8.5, 4, 3) draws them at
// y 8.5, 10.5 and 12.5.
void TextLines(QPainter& p, double x, double y, double w, int count) {
    p.setPen(Ink(kGrey));
    for (int i = 0; i < count; ++i) {
        p.drawLine(QPointF(x, y + 2 * i), QPointF(x + w, y + 2 * i));
    }
}

// A filled disc of radius 3.5 with no outline. The white pen it leaves set is the one Plus, Cross
// and Tick then draw with, so they must come after it.
void Badge(QPainter& p, const QColor& colour, double cx, double cy) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(cx, cy), 3.5, 3.5);
    p.setPen(Ink(kPaper, 1.2));
}

// Plus and Cross draw with whatever pen is set and reach r from the centre in each direction.
void Plus(QPainter& p, double cx, double cy, double r) {
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}

void Cross(QPainter& p, double cx, double cy, double r) {
    p.drawLine(QPointF(cx - r, cy - r), QPointF(cx + r, cy + r));
    p.drawLine(QPointF(cx - r, cy + r), QPointF(cx + r, cy - r));
}

void Tick(QPainter& p, double cx, double cy) {
    p.drawPolyline(
        QPolygonF({QPointF(cx - 2, cy), QPointF(cx - 0.5, cy + 1.5), QPointF(cx + 2, cy - 1.5)}));
}

// A curved arrow: an arc about (cx, cy) and a head at its end; clockwise when turn < 0.
void TurnArrow(QPainter& p, const QColor& colour, double cx, double cy, double r, bool leftward) {
    p.setPen(Ink(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    // Angles run counter-clockwise from three o'clock. Leftward sweeps +240 from 300 and ends at
    // 180, on the left of the circle; otherwise it sweeps -240 from 240 and ends at 0, on the
    // right.
    double start = leftward ? 300 : 240;
    double span = leftward ? 240 : -240;
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, span);
    p.drawPath(arc);
    // The head is placed where the arc actually ended and is mirrored in x by dx, so it follows
    // the direction of the sweep.
    QPointF end = arc.currentPosition();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    double dx = leftward ? 1 : -1;
    p.drawPolygon(QPolygonF(
        {end + QPointF(-3 * dx, -0.5), end + QPointF(2 * dx, -2.5), end + QPointF(1.5 * dx, 2.5)}));
}

// A lens centred at (6.5, 6.5) with a thick handle to the lower right; the blue minus is always
// drawn, and zoom in adds the upright stroke that turns it into a plus.
void Magnifier(QPainter& p, bool in) {
    p.setPen(Ink(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(Ink(kInk, 2.5));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(Ink(kBlue, 1.5));
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (in) {
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
    }
}

// The second box, at 6.5, overlaps and covers the first; frontFilled decides which of the two is
// blue and which is paper.
void Boxes(QPainter& p, bool frontFilled) {
    p.setPen(Ink());
    p.setBrush(frontFilled ? kPaper : kBlue);
    p.drawRect(QRectF(1.5, 1.5, 8, 8));
    p.setBrush(frontFilled ? kBlue : kPaper);
    p.drawRect(QRectF(6.5, 6.5, 8, 8));
}

// Returns an empty function for an id without a sketch; CommandIcon checks for that before
// rendering anything.
Sketch SketchOf(int id) {
    switch (id) {
    case ID_FILE_NEW:
        return [](QPainter& p) {
            Sheet(p, 2.5, 1.5, 10, 13);
            Badge(p, kGreen, 11.5, 11.5);
            Plus(p, 11.5, 11.5, 2);
        };
    case ID_FILE_OPEN:
        return [](QPainter& p) {
            p.setPen(Ink());
            p.setBrush(kYellow);
            p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 4.5),
                                     QPointF(13.5, 4.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
            p.setBrush(QColor(250, 215, 110));
            p.drawPolygon(QPolygonF(
                {QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
        };
    case ID_FILE_SAVE:
        return [](QPainter& p) {
            p.setPen(Ink());
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.drawRect(QRectF(3.5, 9.5, 9, 5));
        };
    case ID_EDIT_COPY:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 8, 10);
            Sheet(p, 6.5, 4.5, 8, 10);
            TextLines(p, 8.5, 8.5, 4, 3);
        };
    case ID_EDIT_PASTE:
        return [](QPainter& p) {
            p.setPen(Ink());
            p.setBrush(QColor(190, 140, 90));
            p.drawRect(QRectF(1.5, 2.5, 10, 12));
            p.setBrush(kGrey);
            p.drawRect(QRectF(4.5, 1.5, 4, 2));
            Sheet(p, 6.5, 6.5, 8, 8);
        };
    case ID_APP_ABOUT:
        return [](QPainter& p) {
            p.setPen(Ink(kBlue, 1.0));
            p.setBrush(kBlue);
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.setPen(Ink(kPaper, 2.0));
            p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
            p.drawPoint(QPointF(8, 4.5));
        };
    case ID_PAGE_PROPERTIES:
        return [](QPainter& p) {
            Sheet(p, 2.5, 1.5, 11, 13);
            TextLines(p, 4.5, 5.5, 6, 4);
        };
    case ID_DOCUMENT_PROPERTIES:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 9, 11);
            Sheet(p, 5.5, 3.5, 9, 11);
            TextLines(p, 7.5, 7.5, 5, 3);
        };
    case ID_CHANGE_PAGE_ORDER:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 7, 9);
            Sheet(p, 7.5, 5.5, 7, 9);
            p.setPen(Ink(kBlue, 1.5));
            p.drawLine(QPointF(3, 13.5), QPointF(6, 13.5));
            p.drawLine(QPointF(4.5, 12), QPointF(6, 13.5));
            p.drawLine(QPointF(4.5, 15), QPointF(6, 13.5));
        };
    case ID_ADD_PAGE:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 10, 13);
            Badge(p, kGreen, 11.5, 11.5);
            Plus(p, 11.5, 11.5, 2);
            TextLines(p, 3.5, 5.5, 5, 2);
        };
    case ID_DELETE_PAGE:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 10, 13);
            TextLines(p, 3.5, 5.5, 5, 2);
            Badge(p, kRed, 11.5, 11.5);
            Cross(p, 11.5, 11.5, 1.6);
        };
    case ID_UNDO_PAGE_DELETE:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 10, 13);
            TextLines(p, 3.5, 5.5, 5, 2);
            // A paper disc under the arrow blanks that corner of the sheet, so the arrow stands
            // clear of the outline and the text lines.
            p.setPen(Qt::NoPen);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(11, 11), 4.5, 4.5);
            TurnArrow(p, kGreen, 11, 11, 3, true);
        };
    case ID_ZOOM_IN:
        return [](QPainter& p) { Magnifier(p, true); };
    case ID_ZOOM_OUT:
        return [](QPainter& p) { Magnifier(p, false); };
    case ID_PAN:
        return [](QPainter& p) {
            p.setPen(Ink(kInk, 1.5));
            p.drawLine(QPointF(8, 2), QPointF(8, 14));
            p.drawLine(QPointF(2, 8), QPointF(14, 8));
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            // One head pointing up, with its tip at (8, 0.5) after the shift to the centre, is
            // turned a quarter at a time about (8, 8) to give all four heads.
            for (int turn = 0; turn < 4; ++turn) {
                QTransform t;
                t.translate(8, 8);
                t.rotate(90 * turn);
                p.drawPolygon(
                    t.map(QPolygonF({QPointF(0, -7.5), QPointF(-3, -4), QPointF(3, -4)})));
            }
        };
    case ID_EDIT_CONNECTIONS:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 12, 13);
            p.setPen(Ink(kBlue));
            for (int row = 0; row < 4; ++row) {
                double y = 4.5 + 2.5 * row;
                p.drawLine(QPointF(3.5, y), QPointF(5.5, y));
                p.drawLine(QPointF(7.5, y), QPointF(11.5, y));
            }
        };
    case ID_CHECK_PAGE:
        return [](QPainter& p) {
            Sheet(p, 1.5, 1.5, 10, 13);
            TextLines(p, 3.5, 5.5, 5, 2);
            Badge(p, kGreen, 11.5, 11.5);
            Tick(p, 11.5, 11.5);
        };
    case ID_CHECK_DOCUMENT:
        return [](QPainter& p) {
            Sheet(p, 1.5, 0.5, 8, 10);
            Sheet(p, 4.5, 3.5, 8, 11);
            Badge(p, kGreen, 11.5, 11.5);
            Tick(p, 11.5, 11.5);
        };
    case ID_PROPERTIES:
        return [](QPainter& p) {
            p.setPen(Ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 3.5, 13, 9));
            p.setPen(Ink(kBlue, 1.5));
            p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
            p.drawLine(QPointF(4, 9.5), QPointF(9, 9.5));
        };
    case ID_ROTATE_LEFT:
        return [](QPainter& p) { TurnArrow(p, kBlue, 8, 8.5, 5, true); };
    case ID_ROTATE_RIGHT:
        return [](QPainter& p) { TurnArrow(p, kBlue, 8, 8.5, 5, false); };
    case ID_CHANGE_TYPE:
        return [](QPainter& p) {
            p.setPen(Ink());
            p.setBrush(kPaper);
            p.drawRect(QRectF(1.5, 1.5, 6, 6));
            p.drawEllipse(QPointF(11.5, 11.5), 3.5, 3.5);
            p.setPen(Ink(kBlue, 1.5));
            p.drawLine(QPointF(10, 3), QPointF(13, 6));
            p.drawLine(QPointF(13, 6), QPointF(13, 3.5));
            p.drawLine(QPointF(13, 6), QPointF(10.5, 6));
            p.drawLine(QPointF(6, 13), QPointF(3, 10));
            p.drawLine(QPointF(3, 10), QPointF(3, 12.5));
            p.drawLine(QPointF(3, 10), QPointF(5.5, 10));
        };
    case ID_BRING_TO_FRONT:
        return [](QPainter& p) { Boxes(p, false); };
    case ID_BRING_TO_BACK:
        return [](QPainter& p) { Boxes(p, true); };
    case ID_DELETE_SELECTION:
        return [](QPainter& p) {
            p.setPen(Ink(kRed, 2.5));
            Cross(p, 8, 8, 5);
        };
    case ID_EDIT_UNDO:
        return [](QPainter& p) {
            p.setPen(Ink(kBlue, 1.5));
            p.setBrush(Qt::NoBrush);
            QPainterPath hook;
            hook.moveTo(4, 6.5);
            hook.lineTo(10, 6.5);
            hook.cubicTo(15, 6.5, 15, 13.5, 10, 13.5);
            hook.lineTo(6, 13.5);
            p.drawPath(hook);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF({QPointF(1, 6.5), QPointF(5.5, 2.5), QPointF(5.5, 10.5)}));
        };
    case ID_EDIT_REDO:
        // The undo arrow, mirrored.
        return [](QPainter& p) {
            // The translate and then the scale map each x to 16 - x, mirroring across the whole
            // grid, before the undo sketch runs under that transform.
            p.translate(16, 0);
            p.scale(-1, 1);
            Sketch undo = SketchOf(ID_EDIT_UNDO);
            undo(p);
        };
    default:
        return {};
    }
}

// The painter scales the 16-unit grid to size, so 1 unit becomes 2 pixels at 32; the transparent
// fill keeps unpainted pixels see-through.
QPixmap Render(const Sketch& sketch, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    sketch(painter);
    return pixmap;
}

// Both sizes go into the icon so the toolkit can pick the nearer one for a toolbar or a
// high-density screen.
QIcon IconOf(const Sketch& sketch) {
    QIcon icon;
    icon.addPixmap(Render(sketch, 16));
    icon.addPixmap(Render(sketch, 32));
    return icon;
}

} // namespace

QIcon CommandIcon(int id) {
    Sketch sketch = SketchOf(id);
    return sketch ? IconOf(sketch) : QIcon();
}

// The same style on a taller sheet: a small box with blue lines leaving both sides, the right one
// turning down to a bottom line that ends in a dot.
QIcon ApplicationIcon() {
    return IconOf([](QPainter& p) {
        Sheet(p, 1.5, 0.5, 13, 15);
        p.setPen(Ink(kInk, 1.0));
        p.setBrush(kPaper);
        p.drawRect(QRectF(5.5, 5.5, 5, 3));
        p.setPen(Ink(kBlue, 1.0));
        p.drawLine(QPointF(3, 7), QPointF(5.5, 7));
        p.drawLine(QPointF(10.5, 7), QPointF(13, 7));
        p.drawLine(QPointF(13, 7), QPointF(13, 12));
        p.drawLine(QPointF(3, 12), QPointF(13, 12));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(13, 12), 1, 1);
    });
}
