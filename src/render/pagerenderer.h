#pragma once

class CDrawer;
class CPage;
class CComponent;
class CConnectionPoint;

// Draws a whole page onto any drawer: the screen, the metafile and the PDF all come from here,
// so a page looks the same on each. Components are drawn in list order (a later one covers an
// earlier one, its pins included), then the dots of free vertices, then the connections. The
// page is only read.
//
// With a visible area, components, dots and connections that cannot touch it are skipped: the
// screen shows a small part of a large page. Without one everything is drawn, as the exports
// need.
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
};
void RenderPage(const CPage& page, CDrawer& drawer, const VisibleArea* visible = nullptr);

// The steps of RenderPage that place texts, for a component and for one pin.
void DrawInnerText(const CComponent& component, CDrawer& drawer);
void DrawTitle(const CComponent& component, CDrawer& drawer);
void DrawPinTexts(const CConnectionPoint& pin, CDrawer& drawer);
