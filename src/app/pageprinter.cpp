#include "app/pageprinter.h"

#include "app/editorpainter.h"
#include "app/screendrawer.h"
#include "editor/orvctrl.h"
#include "editor/orvhost.h"
#include "model/diagram.h"
#include "model/page.h"
#include "render/drawer.h"
#include "render/pagerenderer.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <climits>

namespace {

// The viewport a printed page is mapped through has no window behind it: nothing to capture,
// repaint or ask, and no dialog to open.
class PrintViewportHost : public COrvHost {
  public:
    void ShowMessage(const std::string&) override {}
    void Repaint() override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    CPoint GetCursorPos() override { return {}; }
    void SetCursorPos(CPoint) override {}
    bool IsCtrlDown() override { return false; }
    bool IsShiftDown() override { return false; }
    ClientSize GetClientSize() override { return size; }
    void SetStatusText(const std::string&) override {}
    bool GetClipboardText(std::string&) override { return false; }
    bool SetClipboardText(const std::string&) override { return false; }
    bool RunComponentDialog(CComponentDialog&) override { return false; }
    bool RunPinDialog(CPinDialog&) override { return false; }
    bool RunPageDialog(CPageDialog&) override { return false; }
    bool RunDocumentDialog(CDocumentDialog&) override { return false; }
    bool RunConnectionListEditor(CConnectionListEditor&) override { return false; }
    int TrackPopupMenu(const std::vector<MenuItem>&, CPoint) override { return 0; }
    CComponentType* CurrentComponentType() override { return nullptr; }
    void RecreateFont(const DisplayFont&) override {}
    void DrawRubberBand(const RubberBand&) override {}
    void UpdateAllViews() override {}

    ClientSize size;
};

} // namespace

void PaintPageFitted(QPainter& painter, const CPage& page, const QRect& target,
                     TypeImageCache& images) {
    CRect box = page.GetPageRect();
    if (target.width() <= 0 || target.height() <= 0 || box.Width() <= 0 || box.Height() <= 0) {
        return;
    }
    PrintViewportHost host;
    host.size = {target.width(), target.height()};
    COrvCtrl viewport(host);
    viewport.MeasureClient();
    viewport.scale = std::min(static_cast<double>(target.width()) / box.Width(),
                              static_cast<double>(target.height()) / box.Height());
    viewport.centreX = (static_cast<double>(box.left) + box.right) / 2;
    viewport.centreY = (static_cast<double>(box.top) + box.bottom) / 2;

    DisplayFont font;
    int fontSize = 12;
    if (page.diagram != nullptr) {
        font.faceName = page.diagram->fontname;
        fontSize = page.diagram->fontsize;
    }
    font.characterHeight = -std::max(CeilToInt(fontSize * viewport.scale), -INT_MAX);

    painter.save();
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
        if (!first && !printer.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        PaintPageFitted(painter, *page, sheet, images);
    }
    return painter.end();
}
