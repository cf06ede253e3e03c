#pragma once

#include "model/geometry.h"

#include <string>

class CDiagram;
class COutputStream;
class CPage;
class CSvgImageCache;

// The font an export draws a page's texts with: the document's face and size.
struct ExportFont {
    std::string name;
    int size = 12;
};
// The font of the page's document; the default size for a page without one.
ExportFont ExportFontOf(const CPage& page);

// Writes the page as one complete SVG file: the page box in page units as the view box, or the
// part of it that crop names (page coordinates) when one is given.
void WriteSvg(const CPage& page, const ExportFont& font, COutputStream& out, CSvgImageCache& images,
              const CRect* crop = nullptr);

// "Export SVG": the page into path, written beside it and renamed into place only when
// complete. Failures are shown with the path and the reason.
bool ExportSvg(const CPage& page, const std::string& path);

// Every page into folder, each named as the metafile export names it (MetafileNames) with
// ".svg", the pages drawn side by side on the workers. Stops at the first page that cannot be
// written, with "Error , cannot open %s: %s" when its file cannot be created; earlier pages stay
// written, later ones are not touched.
bool ExportSvgs(const CDiagram& diagram, const std::string& folder);
