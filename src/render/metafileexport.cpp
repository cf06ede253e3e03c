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
#include <unordered_set>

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

std::vector<std::string> MetafileNames(const CDiagram& diagram) {
    std::vector<std::string> natural;
    int number = 0;
    for (const CPage* page : diagram.pages) {
        natural.push_back(MetafileName(*page, ++number));
    }
    // A name met again takes the first free suffix that no page would take by its own name, so
    // that no page's file replaces another's.
    std::unordered_set<std::string> reserved(natural.begin(), natural.end());
    std::unordered_set<std::string> used;
    std::vector<std::string> names;
    for (const std::string& name : natural) {
        std::string unique = name;
        for (int suffix = 2; used.count(unique) != 0; ++suffix) {
            unique = FormatText("%s_%d", name.c_str(), suffix);
            if (reserved.count(unique) != 0) {
                unique = name; // taken by a page of that name: try the next suffix
            }
        }
        used.insert(unique);
        names.push_back(unique);
    }
    return names;
}

bool ExportMetafiles(const CDiagram& diagram, const std::string& folder) {
    std::vector<std::string> names = MetafileNames(diagram);
    size_t index = 0;
    for (const CPage* page : diagram.pages) {
        std::string path = FormatText("%s%s.emf", folder.c_str(), names[index++].c_str());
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
