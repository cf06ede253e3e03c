#pragma once

class CDrawer;
class CPage;
class CComponent;
class CConnectionPoint;
struct SelectedObjects;

// Draws a whole page onto any drawer: the screen, the metafile and the PDF all come from here,
// so a page looks the same on each. Components are drawn in list order (a later one covers an
// earlier one, its pins included), then the dots of free vertices, then the connections. The
// page is only read.
//
// With a visible area, components, dots and connections that cannot touch it are skipped: the
// screen shows a small part of a large page. Without one everything is drawn, as the exports
// need.
//
// With a visible area that gives the scale, the screen also leaves out detail too small to see
// when zoomed far out: a component whose box spans fewer than kSimplifiedComponentPixels in its
// longer direction is drawn as the outline of its box alone (no symbol, image, texts, border or
// pin dots), and the dots of pins and free vertices are left out once they would be less than
// kSmallestDotPixels across. Wires are always drawn, and a component of the threshold's size
// or more is drawn in full, as the exports draw it, save for dots too small to show.
constexpr double kSimplifiedComponentPixels = 4;
constexpr double kSmallestDotPixels = 1;

struct VisibleArea {
    // The area in page units, with room for the device's pens and joins already added.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    // How far a text can reach from its anchor, in page units: at most its length in the widest
    // character plus one line.
    double widestCharacter = 0;
    double lineHeight = 0;
    // Device pixels per page unit; 0 keeps every detail at any size.
    double scale = 0;
};
// With selected, the selected objects are gathered into it in the same walk, visible or not.
void RenderPage(const CPage& page, CDrawer& drawer, const VisibleArea* visible = nullptr,
                SelectedObjects* selected = nullptr);

// The steps of RenderPage that place texts, for a component and for one pin.
void DrawInnerText(const CComponent& component, CDrawer& drawer);
void DrawTitle(const CComponent& component, CDrawer& drawer);
void DrawPinTexts(const CConnectionPoint& pin, CDrawer& drawer);
