/*
 * Turns a page renderer's drawing calls into PDF content-stream operators, gathered in a line
 * builder and passed to the output stream in pieces. Every coordinate goes through MapX and MapY,
 * which round up and flip y, and Number writes it as an integer; Point writes an x, y pair. Each
 * public call appends its operators and then calls Flush, which passes the buffer on only once it
 * holds flushSize bytes, so Finish must follow the last call to pass on the rest. BeginPath and
 * EndPath set inPath, which stops line and curve calls from stroking each piece, so that
 * CloseFigure and PaintPath can finish the whole path.
 */
#include "render/pdfdrawer.h"

#include "model/check.h"
#include "persist/componentlibrary.h"
#include "persist/formatsupport.h"
#include "persist/streams.h"
#include "render/pdffont.h"

#include <cmath>

// Only integers are written here: coordinates are rounded by MapX and MapY first, and widths and
// image matrix entries are whole already.
void CPdfDrawer::Number(long long value) {
    line.Add(value);
}

// "x y" of a mapped page point.
void CPdfDrawer::Point(double x, double y) {
    Number(MapX(x));
    line.Add(' ');
    Number(MapY(y));
}

// A page holds hundreds of thousands of operators: they are gathered and handed on in pieces of
// some tens of kilobytes rather than one by one.
void CPdfDrawer::Flush() {
    // Every public drawing call ends here, so a piece passed on can exceed flushSize by at most
    // one call's operators. A smaller remainder waits for Finish.
    if (line.Size() >= flushSize) {
        line.WriteTo(*out);
    }
}

// Without this the last piece, under flushSize, would never reach out.
void CPdfDrawer::Finish() {
    if (line.Size() > 0) {
        line.WriteTo(*out);
    }
}

// Outside BeginPath and EndPath each line or curve call is stroked at once; inside them the
// segments stay open for CloseFigure and PaintPath.
void CPdfDrawer::StrokeUnlessInPath() {
    if (inPath == 0) {
        line.Add("S\r\n");
    }
}

// PDF's re takes the lower-left corner and a size, and because y is flipped the page's bottom edge
// is the lower one. With both origins 0, top 10 and bottom 30 map to -10 and -30, giving y -30 and
// height 20.
void CPdfDrawer::Rectangle(double left, double top, double right, double bottom,
                           const char* paint) {
    long long l = MapX(left);
    long long b = MapY(bottom);
    long long r = MapX(right);
    long long t = MapY(top);
    Number(l);
    line.Add(' ');
    Number(b);
    line.Add(' ');
    Number(r - l);
    line.Add(' ');
    Number(t - b);
    line.Add(paint);
    Flush();
}

void CPdfDrawer::FrameRect(double left, double top, double right, double bottom) {
    Rectangle(left, top, right, bottom, " re s\r\n");
}

void CPdfDrawer::FillRect(double left, double top, double right, double bottom) {
    Rectangle(left, top, right, bottom, " re f\r\n");
}

void CPdfDrawer::MoveTo(double x, double y) {
    Point(x, y);
    line.Add(" m\r\n");
    Flush();
}

void CPdfDrawer::LineTo(double x, double y) {
    Point(x, y);
    line.Add(" l ");
    StrokeUnlessInPath();
    Flush();
}

// count is a number of points, so coordinates holds 2 * count values as x, y pairs. Each point
// becomes one l segment, and any stroke comes once, at the end.
void CPdfDrawer::PolylineTo(const double* coordinates, int count) {
    for (int i = 0; i < count; ++i) {
        Point(coordinates[2 * i], coordinates[2 * i + 1]);
        line.Add(" l ");
    }
    StrokeUnlessInPath();
    Flush();
}

void CPdfDrawer::PolyBezierTo(const double* coordinates, int count) {
    // Each c operator takes three points (two control points and the end point), so count must be
    // a multiple of 3. For example, count 6 reads 12 values and makes two curves.
    ORV_CHECK(count % 3 == 0, "ERR113");
    for (int i = 0; i < count; i += 3) {
        for (int j = i; j < i + 3; ++j) {
            Point(coordinates[2 * j], coordinates[2 * j + 1]);
            line.Add(' ');
        }
        line.Add("c ");
    }
    StrokeUnlessInPath();
    Flush();
}

// Four arcs whose second control point is the corner of the circle's bounding square: coarser
// than a true circle, but what the files have always held.
void CPdfDrawer::CirclePath(double cx, double cy, double r) {
    // The v operator takes its first control point from the current point, so each arc needs only
    // a corner and the next axis point. Starting at the left point, the arcs run through the top,
    // right and bottom points and back to the left one.
    const double arcPoints[8][2] = {
        {cx - r, cy - r}, {cx, cy - r}, {cx + r, cy - r}, {cx + r, cy},
        {cx + r, cy + r}, {cx, cy + r}, {cx - r, cy + r}, {cx - r, cy},
    };
    Point(cx - r, cy);
    line.Add(" m ");
    for (int i = 0; i < 8; i += 2) {
        Point(arcPoints[i][0], arcPoints[i][1]);
        line.Add(' ');
        Point(arcPoints[i + 1][0], arcPoints[i + 1][1]);
        line.Add(" v ");
    }
}

// F fills at once, even inside BeginPath and EndPath, unlike FrameCircle.
void CPdfDrawer::FillCircle(double cx, double cy, double r) {
    CirclePath(cx, cy, r);
    line.Add(" F\r\n");
    Flush();
}

void CPdfDrawer::FrameCircle(double cx, double cy, double r) {
    CirclePath(cx, cy, r);
    if (inPath == 0) {
        line.Add(" S\r\n");
    }
    Flush();
}

void CPdfDrawer::CloseFigure() {
    line.Add("h\r\n");
    Flush();
}

void CPdfDrawer::PaintPath(int stroke, int fill) {
    // penWidth is divided by 100 and rounded up, and the result is at least 1: 250 gives 3, and 0
    // gives 1. Afterwards the width is set back to 1 for the operators that follow.
    int width = penWidth == 0 ? 1 : std::max(1, CeilToInt(penWidth / 100.0));
    line.Add(' ');
    Number(width);
    line.Add(" w\r\n");
    // With fill 0 the path is stroked, whatever stroke says. A fill without a stroke uses f, and
    // both together use b, which also closes the path.
    if (fill == 0) {
        line.Add("S\r\n");
    } else if (stroke == 0) {
        line.Add("f\r\n");
    } else {
        line.Add("b\r\n");
    }
    line.Add(" 1 w\r\n");
    Flush();
}

void CPdfDrawer::Text(double x, double y, const std::string& text, int direction, int hAlign,
                      int vAlign) {
    // fontSize is checked before the empty-text return, so even an empty text needs a font size.
    ORV_CHECK(fontSize != 0, "ERR115");
    if (text.empty()) {
        return;
    }
    ORV_CHECK(direction == 0 || direction == 1, "ERR116");
    // The BT and font prefix and the ascent and descent are rebuilt only when the size or font
    // changes; on the first call textStart is empty. Size 9.5 gives "BT /F1 10", and an ascent of
    // 797 at size 10 gives 7.97 + 1 = 8.97.
    if (textStart.empty() || textStartSize != fontSize || textStartFont != font) {
        textStart = "BT /F1 " + std::to_string(CeilToInt(fontSize));
        textStartSize = fontSize;
        textStartFont = font;
        textAscent = font->ascent * fontSize / 1000 + fontSize / 10;
        textDescent = -font->descent * fontSize / 1000 + fontSize / 10;
    }
    // Every pin draws two texts: one pass over a buffer of the drawer gives the font's codes,
    // their advance and whether any needs escaping.
    encoded.resize(text.size());
    // The advance is summed in thousandths of the font size: two codes of 500 each at size 10 give
    // a width of 10.
    int64_t advance = 0;
    bool plain = true;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char code = CPdfFont::Code(static_cast<unsigned char>(text[i]));
        encoded[i] = static_cast<char>(code);
        advance += font->Advance(code);
        plain = plain && code != '\\' && code != '(' && code != ')';
    }
    double width = static_cast<double>(advance) / 1000 * fontSize;
    // PlaceText gets the text's width, its height as ascent plus descent, and its ascent, and
    // returns the point where the text starts.
    TextStart start =
        PlaceText(x, y, direction, hAlign, vAlign, width, textAscent + textDescent, textAscent);
    line.Add(textStart);
    // The text matrix 0 1 -1 0 turns direction 1 a quarter turn in PDF space, so the text runs
    // upward; 1 0 0 1 leaves it horizontal.
    line.Add(direction == 0 ? " Tf 1 0 0 1 " : " Tf 0 1 -1 0 ");
    Point(start.x, start.y);
    line.Add(" Tm (");
    // A literal string: the backslash and both parentheses escaped, every other byte as it is.
    if (plain) {
        line.Add(encoded);
    } else {
        for (char c : encoded) {
            if (c == '\\' || c == '(' || c == ')') {
                line.Add('\\');
            }
            line.Add(c);
        }
    }
    line.Add(") Tj ET\r\n");
    Flush();
}

void CPdfDrawer::DrawImage(double left, double top, double right, double bottom,
                           const CComponentType& type, int orientation) {
    // Orientation indexes the four-entry tables below, so any value outside 0..3 is refused.
    ORV_CHECK(orientation >= 0 && orientation <= 3, "ERR1014");
    long long l = MapX(left);
    long long b = MapY(bottom);
    long long r = MapX(right);
    long long t = MapY(top);
    long long w = r - l;
    long long h = t - b;
    // u and v give the rotation matrix's entries for each quarter turn. For orientation 1 the
    // matrix is 0 h -w 0 r b: the image's bottom-left lands on the box's bottom-right corner, and
    // its width runs up the box's height.
    static const int u[4] = {1, 0, -1, 0};
    static const int v[4] = {0, 1, 0, -1};
    // The corner where the image's bottom-left lands, turning with the component.
    const long long originXs[4] = {l, r, r, l};
    const long long originYs[4] = {b, b, t, t};
    const long long matrix[6] = {u[orientation] * w, v[orientation] * h,    -v[orientation] * w,
                                 u[orientation] * h, originXs[orientation], originYs[orientation]};
    line.Add("q ");
    for (long long value : matrix) {
        Number(value);
        line.Add(' ');
    }
    line.Add("cm /");
    line.Add(type.pdfImageName);
    line.Add(" Do Q\r\n");
    Flush();
}
