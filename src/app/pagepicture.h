#pragma once

#include "model/geometry.h"
#include "render/svgexport.h"

#include <QByteArray>
#include <QImage>

#include <string>

class CDiagram;
class CPage;
class TypeImageCache;

// Pictures of a page drawn by the screen drawer, as the editor and the printer draw it: one page
// unit is one point (1/72 inch), on a white ground.
inline constexpr double kDefaultPictureDpi = 150;
inline constexpr double kMinPictureDpi = 1;
inline constexpr double kMaxPictureDpi = 2400;
// The largest picture made: beyond it the memory of one image runs to gigabytes.
inline constexpr long long kMaxPictureSide = 32767;
inline constexpr long long kMaxPicturePixels = 400LL * 1000 * 1000;

// The size in pixels of region at dpi.
QSize PictureSize(const CRect& region, double dpi);

// Paints region (page coordinates) of the page at dpi. A null image, with problem set, when the
// picture would be too large to make.
QImage PaintPagePicture(const CPage& page, const ExportFont& font, const CRect& region, double dpi,
                        TypeImageCache& images, std::string& problem);

// The image as a PNG file's bytes.
QByteArray EncodePng(const QImage& image);

// "Export PNG": the whole page into path at dpi, written beside it and renamed into place only
// when complete. Failures are shown with the path and the reason.
bool ExportPng(const CPage& page, const std::string& path, double dpi, TypeImageCache& images);

// Every page into folder, each named as the metafile export names it with ".png"; stops at the
// first page that cannot be written ("Error , cannot open %s: %s" when its file cannot be
// created).
bool ExportPngs(const CDiagram& diagram, const std::string& folder, double dpi,
                TypeImageCache& images);
