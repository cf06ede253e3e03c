#pragma once

class CDiagram;
class CPage;
class QPainter;
class QPrinter;
class QRect;
class TypeImageCache;

// Prints every page of the diagram in page order, one sheet each, each page's box fitted to the
// sheet's printable area and drawn as the screen draws it. False when the printer cannot be
// painted on.
bool PrintDiagram(QPrinter& printer, const CDiagram& diagram, TypeImageCache& images);

// Draws the page's box, as large as it fits and centred, into target (device pixels of painter).
void PaintPageFitted(QPainter& painter, const CPage& page, const QRect& target,
                     TypeImageCache& images);
