/*
 * Writes diagram pages as SVG files. WriteSvg sets up a CSvgDrawer from the page's document font
 * and the given image cache, writes the header from the page box and an optional crop, renders the
 * page and closes the file. ExportSvg creates one CExportFile, fills it through a file stream and
 * commits it only after the stream has flushed. ExportSvgs hands each page to ExportPageFiles,
 * with one cache for every page. Both entry points show a message on failure, including running
 * out of memory, and return false.
 */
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

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Writes the page into a new file; on failure says why in reason.
bool WriteSvgFile(const CPage& page, CSvgImageCache& images, CExportFile& file,
                  std::string& reason) {
    CFileOutputStream out(file.Handle());
    out.WriteBehind();
    WriteSvg(page, ExportFontOf(page), out, images);
    // Flushing before Commit lets a failed write report its errno text and keeps that file from
    // being committed.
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
    // A page with no document keeps the ExportFont defaults: an empty name and size 12.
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
    // The view's left and top are offsets from the page box, so without a crop they are 0; with a
    // box left of 100 and a crop left of 150 the view starts at 50. The subtraction is done in
    // long long.
    drawer.WriteHeader(box.left, box.top, static_cast<long long>(view.left) - box.left,
                       static_cast<long long>(view.top) - box.top, view.Width(), view.Height());
    RenderPage(page, drawer);
    drawer.WriteFooter();
}

namespace {

bool ExportOneSvg(const CPage& page, const std::string& path) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage(
            FormatText("Unable to create the file %s: %s", path.c_str(), file.Reason().c_str()));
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

} // namespace

bool ExportSvg(const CPage& page, const std::string& path) {
    try {
        return ExportOneSvg(page, path);
    } catch (const std::bad_alloc&) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), std::strerror(ENOMEM)));
        return false;
    }
}

bool ExportSvgs(const CDiagram& diagram, const std::string& folder) try {
    // A page that runs out of memory is named by its file; the names themselves by the folder.
    CSvgImageCache images; // each image is encoded once for all pages
    std::vector<const CPage*> pages(diagram.pages.begin(), diagram.pages.end());
    // Named as the metafiles are, so that pages of the same name do not overwrite each other.
    std::vector<std::string> names = MetafileNames(diagram);
    return ExportPageFiles(
        pages.size(),
        [&](size_t i) { return FormatText("%s%s.svg", folder.c_str(), names[i].c_str()); },
        [&](size_t i, CExportFile&, CFileOutputStream& out, std::string& reason) {
            WriteSvg(*pages[i], ExportFontOf(*pages[i]), out, images);
            // Only the flush is checked here; the stream's errno text becomes the reason.
            if (!out.Flush()) {
                reason = std::strerror(out.LastError());
                return false;
            }
            return true;
        },
        [](const std::string& path, const std::string& reason) {
            return FormatText("Error , cannot open %s: %s", path.c_str(), reason.c_str());
        });
} catch (const std::bad_alloc&) {
    ShowMessage(FormatText("Unable to write %s: %s", folder.c_str(), std::strerror(ENOMEM)));
    return false;
}
