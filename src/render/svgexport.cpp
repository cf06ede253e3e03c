#include "render/svgexport.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/workerpool.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafileexport.h"
#include "render/pagerenderer.h"
#include "render/svgdrawer.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Writes an SVG file into a new file; write gives its bytes. On failure says why in reason.
bool WriteSvgFile(CExportFile& file, std::string& reason,
                  const std::function<void(COutputStream&)>& write) {
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    write(out);
    if (!out.Flush()) {
        reason = std::strerror(out.LastError());
        return false;
    }
    if (!file.Commit(out)) {
        reason = file.Reason();
        return false;
    }
    return true;
}

} // namespace

ExportFont ExportFontOf(const CPage& page) {
    ExportFont font;
    if (page.diagram != nullptr) {
        font.name = page.diagram->fontname;
        font.size = page.diagram->fontsize;
    }
    return font;
}

void WriteSvg(const CPage& page, const ExportFont& font, COutputStream& out, CSvgImageCache& images,
              const CRect* crop) {
    CSvgDrawer drawer;
    drawer.fontSize = ExportFontSize(font.size);
    drawer.fontName = font.name;
    drawer.out = &out;
    drawer.images = &images;
    CRect box = page.GetPageRect();
    CRect view = crop != nullptr ? *crop : box;
    drawer.WriteHeader(box.left, box.top, static_cast<long long>(view.left) - box.left,
                       static_cast<long long>(view.top) - box.top, view.Width(), view.Height());
    RenderPage(page, drawer);
    drawer.WriteFooter();
}

bool ExportSvg(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage("Unable to create the file");
        return false;
    }
    CSvgImageCache images;
    std::string reason;
    if (!WriteSvgFile(file, reason, [&](COutputStream& out) {
            WriteSvg(page, ExportFontOf(page), out, images);
        })) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

bool ExportSvgs(const CDiagram& diagram, const std::string& folder) {
    CSvgImageCache images; // each image is encoded once for all pages
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    bool parallel = WorkerThreadCount() > 1 && pages.size() > 1;
    // With several threads the pages are drawn into memory on the pool, a few ahead, and the
    // files made and written in page order, so the first failure stops the export as before.
    std::vector<std::unique_ptr<CMemoryOutputStream>> drawn(pages.size());
    std::vector<std::string> names = MetafileNames(diagram);
    auto draw = [&](size_t i) {
        if (!parallel) {
            return;
        }
        auto bytes = std::make_unique<CMemoryOutputStream>();
        WriteSvg(*pages[i], ExportFontOf(*pages[i]), *bytes, images);
        drawn[i] = std::move(bytes);
    };
    auto write = [&](size_t i) {
        std::string path = FormatText("%s%s.svg", folder.c_str(), names[i].c_str());
        std::unique_ptr<CMemoryOutputStream> bytes = std::move(drawn[i]);
        CExportFile file(path);
        if (!file.Create()) {
            ShowMessage(FormatText("Error , cannot open %s", path.c_str()));
            return false;
        }
        std::string reason;
        if (!WriteSvgFile(file, reason, [&](COutputStream& out) {
                if (bytes == nullptr) {
                    WriteSvg(*pages[i], ExportFontOf(*pages[i]), out, images);
                } else {
                    out.Write(bytes->GetData(), bytes->GetLength());
                }
            })) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
            return false;
        }
        return true;
    };
    return RunInOrder(pages.size(), static_cast<size_t>(WorkerThreadCount()), draw, write);
}
