#include "render/metafileexport.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafiledrawer.h"
#include "render/pagerenderer.h"

#include <cstring>

namespace {

constexpr double millimetresPerUnit = 0.27;
constexpr uint32_t TRANSPARENT = 1;

// Writes the page into a new file; on failure says why in reason.
bool WriteMetafileFile(const CPage& page, CExportFile& file, std::string& reason) {
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::array<char, 8> totals = WriteMetafile(page, out);
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
        return false;
    }
    if (!file.WriteAt(CMetafileDrawer::headerTotalsOffset, totals.data(), totals.size()) ||
        !file.Commit(out)) {
        reason = file.Reason();
        return false;
    }
    return true;
}

} // namespace

std::array<char, 8> WriteMetafile(const CPage& page, COutputStream& out) {
    const CDiagram* diagram = page.diagram;
    CMetafileDrawer drawer;
    drawer.textHeight = ExportFontSize(diagram != nullptr ? diagram->fontsize : 0);
    drawer.fontName = diagram != nullptr ? diagram->fontname : std::string();
    drawer.out = &out;
    CRect box = page.GetPageRect();
    drawer.WriteHeader(box.left, box.top, box.right, box.bottom, millimetresPerUnit);
    drawer.WriteFont();
    drawer.WriteSelectObject(CMetafileDrawer::fontHandle);
    drawer.WriteSetBkMode(TRANSPARENT);
    drawer.WriteSelectObject(CMetafileDrawer::whiteBrush);
    // Readers differ in the pen they start with: the page outline and every line after it are
    // drawn with the black pen chosen here.
    drawer.WriteSelectObject(CMetafileDrawer::blackPen);
    drawer.WriteRectangle(0, 0, box.Width(), box.Height());
    RenderPage(page, drawer);
    drawer.WriteEof();
    return drawer.HeaderTotals();
}

bool ExportMetafile(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage("Unable to create the file");
        return false;
    }
    std::string reason;
    if (!WriteMetafileFile(page, file, reason)) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

std::string MetafileName(const CPage& page, int number) {
    if (page.name.empty()) {
        return FormatText("Page_%d", number);
    }
    std::string name = page.name;
    for (char& c : name) {
        if (c == ' ' || c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

bool ExportMetafiles(const CDiagram& diagram, const std::string& folder) {
    int number = 0;
    for (const CPage* page : diagram.pages) {
        std::string path =
            FormatText("%s%s.emf", folder.c_str(), MetafileName(*page, ++number).c_str());
        CExportFile file(path);
        if (!file.Create()) {
            ShowMessage(FormatText("Error , cannot open %s", path.c_str()));
            return false;
        }
        std::string reason;
        if (!WriteMetafileFile(*page, file, reason)) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
            return false;
        }
    }
    return true;
}
