/*
 * Turns one page, or every page of a diagram, into PNG pictures. PaintPagePicture sizes an RGB32
 * image from the region and the dpi, refuses sizes past the limits, then maps page units onto the
 * image through a windowless control and renders the page through the screen drawer. EncodePng
 * turns the image into PNG bytes, in greyscale when every pixel is grey. The export functions
 * create the file through CExportFile, write the bytes through a file output stream and commit.
 * Each failure, running out of memory included, is shown as a message that names the path.
 */
#include "app/pagepicture.h"

#include "app/editorpainter.h"
#include "app/screendrawer.h"
#include "editor/orvctrl.h"
#include "editor/windowlesshost.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/streams.h"
#include "render/exportfile.h"
#include "render/metafileexport.h"
#include "render/pagerenderer.h"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Paints the whole page box with the page's export font, encodes it, writes it and commits. A
// painting or encoding failure passes reason to file.Fail. A flush failure takes its reason from
// the stream's error number, and a commit failure takes it from the file. True only after the
// commit.
bool WritePngFile(const CPage& page, double dpi, TypeImageCache& images, CExportFile& file,
                  std::string& reason) {
    QImage picture =
        PaintPagePicture(page, ExportFontOf(page), page.GetPageRect(), dpi, images, reason);
    if (picture.isNull()) {
        file.Fail(reason);
        return false;
    }
    QByteArray png = EncodePng(picture);
    if (png.isEmpty()) {
        reason = "the picture could not be encoded";
        file.Fail(reason);
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.Write(png.constData(), static_cast<size_t>(png.size()));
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

// The picture in shades of grey, or a null image as soon as a pixel in colour shows up.
QImage GrayCopy(const QImage& image) {
    // Only 32-bit RGB pixels are read here. Any other format gives a null image, so EncodePng
    // saves the original.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) {
        return {};
    }
    QImage gray(image.size(), QImage::Format_Grayscale8);
    if (gray.isNull()) {
        return {};
    }
    // Only red, green and blue are compared. A pixel such as (200, 200, 201) ends the scan at
    // once, and the picture stays in colour.
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = gray.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = source[x];
            int level = qRed(pixel);
            if (qGreen(pixel) != level || qBlue(pixel) != level) {
                return {};
            }
            target[x] = static_cast<uchar>(level);
        }
    }
    return gray;
}

} // namespace

// Page units are points, so the scale is dpi/72 and each side rounds up to cover a partial pixel:
// 595 wide at 150 dpi is 1239.58, which gives 1240. The clamp holds an inverted region at 0 and a
// huge one at INT_MAX, so the cast to int cannot overflow.
QSize PictureSize(const CRect& region, double dpi) {
    double scale = dpi / 72;
    double width = std::ceil(static_cast<double>(region.Width()) * scale);
    double height = std::ceil(static_cast<double>(region.Height()) * scale);
    auto clamp = [](double value) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(INT_MAX)));
    };
    return {clamp(width), clamp(height)};
}

QImage PaintPagePicture(const CPage& page, const ExportFont& font, const CRect& region, double dpi,
                        TypeImageCache& images, std::string& problem) {
    // The product is taken in long long because two sides within the limit can pass the int range.
    // For example, 32767 x 32767 is about 1.07e9 pixels, which is over kMaxPicturePixels, so it is
    // refused even though each side is allowed.
    QSize size = PictureSize(region, dpi);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxPictureSide ||
        size.height() > kMaxPictureSide ||
        static_cast<long long>(size.width()) * size.height() > kMaxPicturePixels) {
        problem = FormatText("a picture of %d x %d pixels is beyond what can be made", size.width(),
                             size.height());
        return {};
    }
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) {
        problem = "not enough memory for the picture";
        return {};
    }
    picture.fill(Qt::white);

    // The viewport's window is the picture, its scale is the same dpi/72 used for the size, and
    // its centre is the region's centre, so the region fills the picture.
    CWindowlessHost host; // the viewport of a picture has no window
    host.size = {size.width(), size.height()};
    COrvCtrl viewport(host);
    viewport.MeasureClient();
    viewport.scale = dpi / 72;
    viewport.centreX = (static_cast<double>(region.left) + region.right) / 2;
    viewport.centreY = (static_cast<double>(region.top) + region.bottom) / 2;
    DisplayFont display;
    display.faceName = font.name;
    // The font size is turned into pixels, rounded up and negated: a size of 10 after
    // ExportFontSize at 150 dpi gives ceil(20.83) = 21, so -21. The max with -INT_MAX keeps the
    // negation inside int.
    display.characterHeight =
        -std::max(CeilToInt(ExportFontSize(font.size) * viewport.scale), -INT_MAX);

    QPainter painter(&picture);
    painter.setFont(MakeDisplayFont(display));
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    {
        CScreenDrawer drawer(viewport, painter, images);
        RenderPage(page, drawer);
    }
    painter.end();
    return picture;
}

QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A page is mostly white: the fast end of the compression levels makes it small enough.
    // Drawn in black alone it needs one byte a pixel instead of three, which also makes it
    // three times quicker to encode; library images in colour keep it in colour.
    constexpr int fastCompression = 80;
    // The grey copy is tried first; a null copy means the colour image is saved instead.
    QImage gray = GrayCopy(image);
    bool saved = !gray.isNull() ? gray.save(&buffer, "PNG", fastCompression)
                                : image.save(&buffer, "PNG", fastCompression);
    // On failure the result is an empty array, which is what WritePngFile tests for.
    if (!saved) {
        return {};
    }
    return bytes;
}

namespace {

bool ExportOnePng(const CPage& page, const std::string& path, double dpi, TypeImageCache& images) {
    CExportFile file(path);
    if (!file.Create()) {
        ShowMessage(
            FormatText("Unable to create the file %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    std::string reason;
    if (!WritePngFile(page, dpi, images, file, reason)) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
        return false;
    }
    return true;
}

// path is an out parameter, so ExportPngs can name the file that was being written when bad_alloc
// escaped. names[number] follows the pages in order.
bool ExportEveryPng(const CDiagram& diagram, const std::string& folder, double dpi,
                    TypeImageCache& images, std::string& path) {
    // Named as the metafiles are, so that pages of the same name do not overwrite each other.
    std::vector<std::string> names = MetafileNames(diagram);
    size_t number = 0;
    for (const CPage* page : diagram.pages) {
        path = FormatText("%s%s.png", folder.c_str(), names[number++].c_str());
        CExportFile file(path);
        if (!file.Create()) {
            ShowMessage(
                FormatText("Error , cannot open %s: %s", path.c_str(), file.Reason().c_str()));
            return false;
        }
        std::string reason;
        if (!WritePngFile(*page, dpi, images, file, reason)) {
            ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), reason.c_str()));
            return false;
        }
    }
    return true;
}

} // namespace

// Memory failures while painting or encoding reach here as bad_alloc and are reported with the
// ENOMEM text.
bool ExportPng(const CPage& page, const std::string& path, double dpi, TypeImageCache& images) {
    try {
        return ExportOnePng(page, path, dpi, images);
    } catch (const std::bad_alloc&) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), std::strerror(ENOMEM)));
        return false;
    }
}

bool ExportPngs(const CDiagram& diagram, const std::string& folder, double dpi,
                TypeImageCache& images) {
    std::string path; // the file being written when memory ran out
    try {
        return ExportEveryPng(diagram, folder, dpi, images, path);
    } catch (const std::bad_alloc&) {
        // When memory runs out before the first path is formed, path is still empty and the folder
        // is named instead.
        ShowMessage(FormatText("Unable to write %s: %s", (path.empty() ? folder : path).c_str(),
                               std::strerror(ENOMEM)));
        return false;
    }
}
