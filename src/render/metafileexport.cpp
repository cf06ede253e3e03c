#include "render/metafileexport.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafiledrawer.h"
#include "render/pagefilesexport.h"
#include "render/pagerenderer.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

constexpr double millimetresPerUnit = 0.27;
constexpr uint32_t TRANSPARENT = 1;

// Writes the page's metafile into out, which goes to file, and puts the header's totals in place.
// On failure says why in reason.
bool WriteMetafileInto(const CPage& page, CExportFile& file, CFileOutputStream& out,
                       std::string& reason) {
    std::array<char, 8> totals = WriteMetafile(page, out);
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
        return false;
    }
    if (!file.WriteAt(CMetafileDrawer::headerTotalsOffset, totals.data(), totals.size())) {
        reason = file.Reason();
        return false;
    }
    return true;
}

bool ExportOneMetafile(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage(
            FormatText("Unable to create the file %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::string reason;
    if (!WriteMetafileInto(page, file, out, reason) || !file.Commit(out)) {
        if (reason.empty()) {
            reason = file.Reason();
        }
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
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
    try {
        return ExportOneMetafile(page, path);
    } catch (const std::bad_alloc&) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), std::strerror(ENOMEM)));
        return false;
    }
}

bool ExportMetafiles(const CDiagram& diagram, const std::string& folder) try {
    // A page that runs out of memory is named by its file; the names themselves by the folder.
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    std::vector<std::string> names = MetafileNames(diagram);
    return ExportPageFiles(
        pages.size(),
        [&](size_t i) { return FormatText("%s%s.emf", folder.c_str(), names[i].c_str()); },
        [&](size_t i, CExportFile& file, CFileOutputStream& out, std::string& reason) {
            return WriteMetafileInto(*pages[i], file, out, reason);
        },
        [](const std::string& path, const std::string& reason) {
            return FormatText("Error , cannot open %s: %s", path.c_str(), reason.c_str());
        });
} catch (const std::bad_alloc&) {
    ShowMessage(FormatText("Unable to write %s: %s", folder.c_str(), std::strerror(ENOMEM)));
    return false;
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
