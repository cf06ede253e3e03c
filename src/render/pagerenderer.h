#pragma once

class CDrawer;
class CPage;
class CComponent;
class CConnectionPoint;

// Draws a whole page onto any drawer: the screen, the metafile and the PDF all come from here,
// so a page looks the same on each. Components are drawn in list order (a later one covers an
// earlier one, its pins included), then the dots of free vertices, then the connections. The
// page is only read.
void RenderPage(const CPage& page, CDrawer& drawer);

// The steps of RenderPage that place texts, for a component and for one pin.
void DrawInnerText(const CComponent& component, CDrawer& drawer);
void DrawTitle(const CComponent& component, CDrawer& drawer);
void DrawPinTexts(const CConnectionPoint& pin, CDrawer& drawer);
