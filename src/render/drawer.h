#pragma once

#include <string>
#include <string_view>

class CComponentType;

// A drawing surface in page coordinates (x to the right, y downward, page units). The page
// renderer and the drawing language talk only to this interface; each device maps the
// coordinates itself. Everything is drawn in black. A drawer lives for one rendering of one
// page and is never copied nor destroyed through this base.
class CDrawer {
  public:
    static constexpr int maxArgs = 128;  // numbers the drawing language collects before a command
    static constexpr int maxPoints = 64; // points one PolylineTo or PolyBezierTo takes

    CDrawer(const CDrawer&) = delete;
    CDrawer& operator=(const CDrawer&) = delete;

    // Moves to the first point and draws to the second: the form connections are drawn in.
    void Line(int x1, int y1, int x2, int y2);

    virtual void FrameRect(double left, double top, double right, double bottom) = 0;
    virtual void LineTo(double x, double y) = 0;
    // coordinates holds count (x, y) pairs, count at most maxPoints.
    virtual void PolylineTo(const double* coordinates, int count) = 0;
    // As PolylineTo; each three points are control 1, control 2 and the end of one segment.
    virtual void PolyBezierTo(const double* coordinates, int count) = 0;
    virtual void MoveTo(double x, double y) = 0;
    // direction 0 reads left to right, 1 bottom to top; the alignments follow PlaceText.
    virtual void Text(double x, double y, const std::string& text, int direction, int hAlign,
                      int vAlign) = 0;
    virtual void FillCircle(double cx, double cy, double r) = 0;
    // Inside a path the circle joins the path.
    virtual void FrameCircle(double cx, double cy, double r) = 0;
    virtual void FillRect(double left, double top, double right, double bottom) = 0;
    // The type's bitmap stretched over the box, turned by the orientation (0..3).
    virtual void DrawImage(double left, double top, double right, double bottom,
                           const CComponentType& type, int orientation) = 0;
    virtual void BeginPath() = 0; // sets inPath
    virtual void EndPath() = 0;   // clears inPath
    virtual void CloseFigure() = 0;
    // Paints the path just closed: fill 0 strokes it, fill 1 fills it, and with stroke 1 also
    // outlines it, with a line of penWidth.
    virtual void PaintPath(int stroke, int fill) = 0;

    // Interprets a drawing of the component drawing language inside the box (l, t, r, b) for
    // the orientation. The drawing must have passed CheckDrawing: rendering never meets a bad
    // one, so a broken rule here is an internal fault.
    void ExecuteDrawing(int l, int t, int r, int b, std::string_view drawing, int orientation);
    // Turns the argCount values of args, taken as unit-square (x, y) pairs, into page
    // coordinates of the box in place.
    void MapToBox(int l, int t, int r, int b, int orientation);

    int inPath = 0;
    // Width of painted paths in hundredths of a page unit; 0 is the device's thinnest line.
    int penWidth = 0;
    int argCount = 0;
    double args[maxArgs] = {};

  protected:
    CDrawer() = default;
    ~CDrawer() = default;
};

// Turns a page or device value into an int the way every drawer rounds: toward positive
// infinity. Values beyond the int range are held at its ends and NaN becomes 0, so no input
// can make the conversion undefined.
int CeilToInt(double value);
// The same for the wider range that a coordinate plus a page origin can reach. Every coordinate
// of an export passes here, so it is inline and rounds without calling ceil: truncation toward
// zero is one short of the ceiling exactly when a value lies above its truncation.
inline long long CeilToInt64(double value) {
    // Far beyond any page, yet small enough that adding an int origin cannot overflow.
    constexpr double limit = 4.0e18;
    if (value > -limit && value < limit) {
        auto truncated = static_cast<long long>(value);
        return truncated + (static_cast<double>(truncated) < value ? 1 : 0);
    }
    if (value >= limit) {
        return static_cast<long long>(limit);
    }
    return value <= -limit ? -static_cast<long long>(limit) : 0; // NaN compares false: 0
}

// The rotation that turns text and images by an orientation or text direction o (0..3, quarter
// turns to the left as seen on the page), about a corner of the device rectangle (left, top,
// right, bottom), y downward: m11 m12 m21 m22 as in a GDI transform, (dx, dy) the corner.
struct TurningTransform {
    double m11, m12, m21, m22, dx, dy;
};
TurningTransform MakeTurningTransform(int o, double left, double top, double right, double bottom);

// Where a text begins. width is its extent along the reading direction, height across it, and
// the result lies topToLine below the text's top edge (0 for the top-left cell corner, the
// ascent for the baseline). Direction 0: hAlign 1/2/3 puts the start/end/middle at the anchor,
// vAlign 1/2/3 the top/bottom/middle. Direction 1 reads upward with the tops of the letters to
// the left: the start is the lower end and the top is the left side.
struct TextStart {
    double x, y;
};
TextStart PlaceText(double x, double y, int direction, int hAlign, int vAlign, double width,
                    double height, double topToLine);

// The font size the exports draw with: a document size below 1 is drawn as 12.
int ExportFontSize(int documentFontSize);
