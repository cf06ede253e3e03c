/*
 * Prints a diagram one page per sheet. PrintDiagram opens a painter on the printer, starts a new
 * sheet between pages and passes each page with the whole sheet rectangle to PaintPageFitted.
 * PaintPageFitted sets up a windowless viewport whose scale fits the page box into the target,
 * then renders through the screen drawer. It saves the painter's state before drawing and restores
 * it afterwards, so the caller's painter is left as it was.
 */
#include "app/pageprinter.h"

#include "app/editorpainter.h"
#include "app/screendrawer.h"
#include "editor/orvctrl.h"
#include "editor/windowlesshost.h"
#include "model/diagram.h"
#include "model/page.h"
#include "render/drawer.h"
#include "render/pagerenderer.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <climits>

void PaintPageFitted(QPainter& painter, const CPage& page, const QRect& target,
                     TypeImageCache& images) {
    CRect box = page.GetPageRect();
    // An empty target or box draws nothing, and this also keeps the scale below from dividing by
    // zero.
    if (target.width() <= 0 || target.height() <= 0 || box.Width() <= 0 || box.Height() <= 0) {
        return;
    }
    CWindowlessHost host; // the viewport a printed page is mapped through has no window
    host.size = {target.width(), target.height()};
    COrvCtrl viewport(host);
    viewport.MeasureClient();
    // The smaller ratio makes the whole box fit. For example, a 612 x 792 box on 4800 x 6000 gives
    // 7.84 and 7.58, so 7.58 is used: the page fills the height and is about 4636 wide, centred
    // because the box centre maps to the middle of the target.
    viewport.scale = std::min(static_cast<double>(target.width()) / box.Width(),
                              static_cast<double>(target.height()) / box.Height());
    viewport.centreX = (static_cast<double>(box.left) + box.right) / 2;
    viewport.centreY = (static_cast<double>(box.top) + box.bottom) / 2;

    DisplayFont font;
    // When the page has no diagram, size 12 is used with the default face.
    int fontSize = 12;
    if (page.diagram != nullptr) {
        font.faceName = page.diagram->fontname;
        fontSize = page.diagram->fontsize;
    }
    font.characterHeight = -std::max(CeilToInt(fontSize * viewport.scale), -INT_MAX);

    painter.save();
    // The viewport's origin is moved to the target's corner. The clip keeps the drawer's margin
    // area and anything else drawn inside the target.
    painter.translate(target.topLeft());
    painter.setClipRect(0, 0, target.width(), target.height());
    painter.setFont(MakeDisplayFont(font));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    {
        CScreenDrawer drawer(viewport, painter, images);
        RenderPage(page, drawer);
    }
    painter.restore();
}

bool PrintDiagram(QPrinter& printer, const CDiagram& diagram, TypeImageCache& images) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    QRect sheet(0, 0, printer.width(), printer.height());
    bool first = true;
    for (const CPage* page : diagram.pages) {
        // newPage is called only between pages, so no blank sheet trails the last page. If it
        // fails, the painter is ended and the result is false; an empty diagram just begins and
        // ends the painter.
        if (!first && !printer.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        PaintPageFitted(painter, *page, sheet, images);
    }
    return painter.end();
}
