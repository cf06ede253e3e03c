#pragma once

#include "render/deviceclip.h"
#include "render/drawer.h"
#include "render/pagerenderer.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainterPath>
#include <QPoint>
#include <QRect>

#include <vector>

class COrvCtrl;
class QPainter;
class TypeImageCache;

// Draws a page on a QPainter through the editing control's viewport: every page coordinate is
// mapped to a whole device pixel as the control maps it. The painter comes prepared with the
// display font, a black pen and a black brush; the drawer leaves them as it found them.
// Operations that fall wholly outside the painted area are skipped, so a large page costs only
// what is visible of it.
class CScreenDrawer : public CDrawer {
  public:
    CScreenDrawer(const COrvCtrl& viewport, QPainter& painter, TypeImageCache& images);
    // Draws the lines still waiting.
    ~CScreenDrawer();

    void FrameRect(double left, double top, double right, double bottom) override;
    void LineTo(double x, double y) override;
    void PolylineTo(const double* coordinates, int count) override;
    void PolyBezierTo(const double* coordinates, int count) override;
    void MoveTo(double x, double y) override;
    void Text(double x, double y, const std::string& text, int direction, int hAlign,
              int vAlign) override;
    void FillCircle(double cx, double cy, double r) override;
    void FrameCircle(double cx, double cy, double r) override;
    void FillRect(double left, double top, double right, double bottom) override;
    void DrawImage(double left, double top, double right, double bottom, const CComponentType& type,
                   int orientation) override;
    void BeginPath() override;
    void EndPath() override;
    void CloseFigure() override;
    void PaintPath(int stroke, int fill) override;

    // The painted area in page units, and how far texts reach in them, for RenderPage to skip
    // what cannot show.
    VisibleArea PageArea() const;

    // The pen width in pixels that PaintPath uses for penWidth at scale; 0 for the device's
    // thinnest line.
    static int PathPenWidth(int penWidth, double scale);
    // Below this pixel height a text is drawn as a line where it would stand.
    static constexpr int kReadableTextPixels = 4;

  private:
    QPoint Map(double x, double y) const;
    // The same mapping in doubles, never held to the int range.
    DevicePointD MapD(double x, double y) const;
    // The mapped rectangle, corners in order, cut down to the safe box.
    QRect MapRect(double left, double top, double right, double bottom) const;
    bool FitsSafeBox(double left, double top, double right, double bottom) const;
    // A thin line between device points, cut down to the safe box first.
    void AddLine(DevicePointD from, DevicePointD to);
    // The same between page points, cut down to the safe box's page extent before mapping.
    void AddPageLine(double x0, double y0, double x1, double y1);
    // Circles too large for the toolkit's ellipses: drawn row by row over the window.
    void FillLargeCircle(double cx, double cy, double r);
    void FrameLargeCircle(double cx, double cy, double r);
    // Draws a device path whose points reach beyond the safe box: its flattened figures are cut
    // down to the box first.
    void DrawClippedPath(const QPainterPath& device, bool stroke, bool fill);
    bool Visible(const QRect& deviceBox) const;
    // The same test in page units, before anything is mapped.
    bool PageVisible(double left, double top, double right, double bottom) const;
    // Whether a page point lies in the painted area: there it maps to a pixel near the window,
    // with no cutting nor holding needed.
    bool InPageArea(double x, double y) const {
        return x >= areaLeft && x <= areaRight && y >= areaTop && y <= areaBottom;
    }
    void ExtendPath(double x, double y);
    // Thin lines and rectangle outlines wait and go to the painter together, before anything
    // else is painted: one call for many saves the painter's set-up of each. Being all black and
    // opaque, their order among themselves does not show.
    void FlushLines();
    void AddToPath(const QRectF& box, bool ellipse);

    const COrvCtrl& viewport;
    QPainter& painter;
    TypeImageCache& images;
    QFontMetrics metrics;
    // The font's measures, read once: each read of QFontMetrics takes a lock.
    int fontHeight = 0;
    int fontAscent = 0;
    int widestCharacter = 0;
    int averageCharacter = 0;
    // Texts too small to read are drawn as a line of their length, without shaping them.
    bool tinyText = false;
    QRect area;          // the painted area, widened by a margin for pens and joins
    QRectF pageArea;     // the same area in page units
    double areaLeft = 0; // its sides, read once
    double areaTop = 0;
    double areaRight = 0;
    double areaBottom = 0;
    DeviceBoxD safeBox;     // the area widened by kDeviceSafeMargin: what reaches the painter
    DeviceBoxD pageSafeBox; // the same in page units
    double currentX = 0;    // the current point, in page units
    double currentY = 0;
    QPainterPath path;       // the path between BeginPath and EndPath, in page units
    QPainterPath devicePath; // the same mapped to device pixels, when it is painted
    QRectF pathBox;          // the page box of the path's points
    bool pathEmpty = true;
    std::vector<QLine> pendingLines;
    std::vector<QRect> pendingFrames; // rectangle outlines, drawn with the lines
    // The viewport's mapping, read once: it stays the same for the whole paint.
    int halfWidth = 0;
    int halfHeight = 0;
    double viewCentreX = 0;
    double viewCentreY = 0;
    double viewScale = 1;
};
