#include "render/svgexport.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/exportfile.h"
#include "render/metafileexport.h"
#include "render/pagefilesexport.h"
#include "render/pagerenderer.h"
#include "render/svgdrawer.h"

#include <cstring>
#include <vector>

namespace {

// Writes the page into a new file; on failure says why in reason.
bool WriteSvgFile(const CPage& page, CSvgImageCache& images, CExportFile& file,
                  std::string& reason) {
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    WriteSvg(page, ExportFontOf(page), out, images);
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
    if (!WriteSvgFile(page, images, file, reason)) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

bool ExportSvgs(const CDiagram& diagram, const std::string& folder) {
    CSvgImageCache images; // each image is encoded once for all pages
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    std::vector<std::string> names = MetafileNames(diagram);
    return ExportPageFiles(
        pages.size(),
        [&](size_t i) { return FormatText("%s%s.svg", folder.c_str(), names[i].c_str()); },
        [&](size_t i, CExportFile&, CFileOutputStream& out, std::string& reason) {
            WriteSvg(*pages[i], ExportFontOf(*pages[i]), out, images);
            if (!out.Flush()) {
                reason = std::strerror(out.LastError());
                return false;
            }
            return true;
        },
        [](const std::string& path, const std::string&) {
            return FormatText("Error , cannot open %s", path.c_str());
        });
}
