#include "render/metafileexport.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/workerpool.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafiledrawer.h"
#include "render/pagerenderer.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

constexpr double millimetresPerUnit = 0.27;
constexpr uint32_t TRANSPARENT = 1;

// Writes a metafile into a new file; write gives its bytes and the header's totals. On failure
// says why in reason.
bool WriteMetafileFile(CExportFile& file, std::string& reason,
                       const std::function<std::array<char, 8>(COutputStream&)>& write) {
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    std::array<char, 8> totals = write(out);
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

bool WriteMetafileFile(const CPage& page, CExportFile& file, std::string& reason) {
    return WriteMetafileFile(file, reason,
                             [&](COutputStream& out) { return WriteMetafile(page, out); });
}

// A page's metafile drawn into memory, ready to be written.
struct DrawnMetafile {
    CMemoryOutputStream bytes;
    std::array<char, 8> totals{};
};
bool ExportOneMetafile(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage(
            FormatText("Unable to create the file %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    std::string reason;
    if (!WriteMetafileFile(page, file, reason)) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

// path names the file being written, for the message of a failure that ends the export.
bool ExportEveryMetafile(const CDiagram& diagram, const std::string& folder, std::string& path) {
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    bool parallel = WorkerThreadCount() > 1 && pages.size() > 1;
    // With several threads the pages are drawn into memory on the pool, a few ahead, and the
    // files made and written in page order, so the first failure stops the export as before.
    std::vector<std::unique_ptr<DrawnMetafile>> drawn(pages.size());
    std::vector<std::string> names = MetafileNames(diagram);
    auto draw = [&](size_t i) {
        if (!parallel) {
            return;
        }
        auto metafile = std::make_unique<DrawnMetafile>();
        metafile->totals = WriteMetafile(*pages[i], metafile->bytes);
        drawn[i] = std::move(metafile);
    };
    auto write = [&](size_t i) {
        path = FormatText("%s%s.emf", folder.c_str(), names[i].c_str());
        std::unique_ptr<DrawnMetafile> metafile = std::move(drawn[i]);
        CExportFile file(path);
        if (!file.Create()) {
            ShowMessage(
                FormatText("Error , cannot open %s: %s", path.c_str(), file.Reason().c_str()));
            return false;
        }
        std::string reason;
        bool written = metafile == nullptr
                           ? WriteMetafileFile(*pages[i], file, reason)
                           : WriteMetafileFile(file, reason, [&](COutputStream& out) {
                                 out.Write(metafile->bytes.GetData(), metafile->bytes.GetLength());
                                 return metafile->totals;
                             });
        if (!written) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
            return false;
        }
        return true;
    };
    return RunInOrder(pages.size(), static_cast<size_t>(WorkerThreadCount()), draw, write);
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

bool ExportMetafiles(const CDiagram& diagram, const std::string& folder) {
    std::string path; // the file being written when memory ran out
    try {
        return ExportEveryMetafile(diagram, folder, path);
    } catch (const std::bad_alloc&) {
        ShowMessage(FormatText("Unable to write %s: %s", (path.empty() ? folder : path).c_str(),
                               std::strerror(ENOMEM)));
        return false;
    }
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
