#include "app/axislinebatch.h"

#include "render/drawer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kBlack = 0xff000000; // opaque black, premultiplied
// A smoothed outline covers three quarters of each corner pixel.
constexpr uint32_t kCorner = 0xbf000000;

// The pixels a batch sets, kept from one paint to the next: each paint of a large page would
// otherwise ask the system for megabytes of fresh memory.
QImage& Scratch(const QSize& size) {
    static thread_local QImage scratch;
    if (scratch.width() < size.width() || scratch.height() < size.height()) {
        scratch =
            QImage(std::max(scratch.width(), size.width()),
                   std::max(scratch.height(), size.height()), QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(1);
    }
    return scratch;
}

// Sets pixels of an image whose top-left pixel is the top-left of box; what lies outside box is
// left out. The rows are reached through one pointer: each scanLine() of an image checks
// whether it must copy its pixels first.
class PixelSetter {
  public:
    PixelSetter(QImage& target, const QRect& box)
        : pixels(reinterpret_cast<uint32_t*>(target.bits())),
          stride(static_cast<size_t>(target.bytesPerLine()) / sizeof(uint32_t)), left(box.left()),
          top(box.top()), right(box.right()), bottom(box.bottom()) {}

    void Row(int y, int x0, int x1) {
        if (y < top || y > bottom) {
            return;
        }
        x0 = std::max(x0, left);
        x1 = std::min(x1, right);
        if (x0 <= x1) {
            uint32_t* row = At(x0, y);
            std::fill(row, row + (x1 - x0) + 1, kBlack);
        }
    }

    void Column(int x, int y0, int y1) {
        if (x < left || x > right) {
            return;
        }
        y0 = std::max(y0, top);
        y1 = std::min(y1, bottom);
        for (uint32_t* at = At(x, y0); y0 <= y1; ++y0, at += stride) {
            *at = kBlack;
        }
    }

    // A pixel partly covered, unless it is covered more already.
    void Partly(int x, int y, uint32_t pixel) {
        if (x >= left && x <= right && y >= top && y <= bottom) {
            uint32_t* at = At(x, y);
            *at = std::max(*at, pixel);
        }
    }

  private:
    uint32_t* At(int x, int y) const {
        return pixels + static_cast<size_t>(y - top) * stride + static_cast<size_t>(x - left);
    }

    uint32_t* pixels;
    size_t stride;
    int left;
    int top;
    int right;
    int bottom;
};

// The last pixel of a side from start over length, held to the int range.
int Far(int start, int length) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(start) + length, INT_MAX));
}

// The toolkit draws nothing for the outline of an empty rectangle.
bool Drawn(const QRect& frame) {
    return frame.width() > 0 || frame.height() > 0;
}

// What a batch takes over: horizontal and vertical lines longer than a point (the toolkit draws
// a lone point elsewhere than its pixel when smoothing) and outlines, each wholly inside, a pixel
// away from the edges of what the painter may paint: where the toolkit cuts a line at an edge,
// it may leave out the pixel there.
class Taken {
  public:
    explicit Taken(const QRect& paintable) : inside(paintable.adjusted(1, 1, -1, -1)) {}

    bool operator()(const QLine& line) const {
        return (line.x1() == line.x2()) != (line.y1() == line.y2()) &&
               Inside(line.x1(), line.y1(), line.x2(), line.y2());
    }
    bool operator()(const QRect& frame) const {
        return !Drawn(frame) || Inside(frame.x(), frame.y(), Far(frame.x(), frame.width()),
                                       Far(frame.y(), frame.height()));
    }

  private:
    bool Inside(int x0, int y0, int x1, int y1) const {
        return std::min(x0, x1) >= inside.left() && std::max(x0, x1) <= inside.right() &&
               std::min(y0, y1) >= inside.top() && std::max(y0, y1) <= inside.bottom();
    }

    QRect inside;
};

// The box of what a batch sets.
QRect DrawnBox(const std::vector<QLine>& lines, const std::vector<QRect>& frames,
               const Taken& taken) {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    auto cover = [&](int x0, int y0, int x1, int y1) {
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
        top = std::min({top, y0, y1});
        bottom = std::max({bottom, y0, y1});
    };
    for (const QLine& line : lines) {
        if (taken(line)) {
            cover(line.x1(), line.y1(), line.x2(), line.y2());
        }
    }
    for (const QRect& frame : frames) {
        if (Drawn(frame) && taken(frame)) {
            cover(frame.x(), frame.y(), Far(frame.x(), frame.width()),
                  Far(frame.y(), frame.height()));
        }
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What the painter may paint, in device pixels: the device, within the clip when there is one.
QRect Paintable(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    QRect paintable(0, 0, device->width(), device->height());
    if (painter.hasClipping()) {
        QRectF clip = painter.transform().mapRect(painter.clipBoundingRect());
        paintable &= QRect(QPoint(CeilToInt(clip.left()), CeilToInt(clip.top())),
                           QPoint(static_cast<int>(std::floor(clip.right())) - 1,
                                  static_cast<int>(std::floor(clip.bottom())) - 1));
    }
    return paintable;
}

} // namespace

bool AxisLineBatch::Suits(const QPainter& painter) {
    // Only a raster of pixels: a printer or a recording keeps lines as lines.
    const QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (device == nullptr || device->devicePixelRatio() != 1 || engine == nullptr ||
        engine->type() != QPaintEngine::Raster) {
        return false;
    }
    const QTransform& transform = painter.transform();
    bool shiftOnly = transform.type() <= QTransform::TxTranslate;
    auto wholeOrHalf = [](double shift) { return shift == 0 || shift == 0.5; };
    if (!shiftOnly || !wholeOrHalf(transform.dx()) || !wholeOrHalf(transform.dy())) {
        return false;
    }
    const QPen& pen = painter.pen();
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1 && pen.style() == Qt::SolidLine && pen.widthF() == 0 &&
           pen.capStyle() == Qt::SquareCap && pen.brush().style() == Qt::SolidPattern &&
           pen.color() == QColor(Qt::black);
}

bool AxisLineBatch::Paint(QPainter& painter, std::vector<QLine>& lines, std::vector<QRect>& frames,
                          const QRect& area) {
    if (lines.size() + frames.size() < kLeastLines || !Suits(painter)) {
        return false;
    }
    Taken taken(Paintable(painter) & area);
    size_t count = static_cast<size_t>(std::count_if(lines.begin(), lines.end(), taken) +
                                       std::count_if(frames.begin(), frames.end(), taken));
    if (count < kLeastLines) {
        return false;
    }
    QRect box = DrawnBox(lines, frames, taken);
    if (box.isEmpty()) {
        std::erase_if(lines, taken);
        std::erase_if(frames, taken);
        return true;
    }
    QImage& scratch = Scratch(box.size());
    if (scratch.isNull()) {
        return false; // no memory for it: the toolkit draws them
    }
    uchar* rows = scratch.bits();
    for (int y = 0; y < box.height(); ++y) {
        std::memset(rows + static_cast<ptrdiff_t>(y) * scratch.bytesPerLine(), 0,
                    static_cast<size_t>(box.width()) * sizeof(uint32_t));
    }
    PixelSetter pixels(scratch, box);
    for (const QLine& line : lines) {
        if (!taken(line)) {
            continue;
        }
        if (line.y1() == line.y2()) {
            pixels.Row(line.y1(), std::min(line.x1(), line.x2()), std::max(line.x1(), line.x2()));
        } else {
            pixels.Column(line.x1(), std::min(line.y1(), line.y2()),
                          std::max(line.y1(), line.y2()));
        }
    }
    bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    for (const QRect& frame : frames) {
        if (!Drawn(frame) || !taken(frame)) {
            continue;
        }
        int left = frame.x();
        int top = frame.y();
        int right = Far(left, frame.width());
        int bottom = Far(top, frame.height());
        if (smooth && right > left && bottom > top) {
            pixels.Row(top, left + 1, right - 1);
            pixels.Row(bottom, left + 1, right - 1);
            pixels.Column(left, top + 1, bottom - 1);
            pixels.Column(right, top + 1, bottom - 1);
            for (QPoint corner : {QPoint(left, top), QPoint(right, top), QPoint(left, bottom),
                                  QPoint(right, bottom)}) {
                pixels.Partly(corner.x(), corner.y(), kCorner);
            }
            continue;
        }
        pixels.Row(top, left, right);
        pixels.Row(bottom, left, right);
        pixels.Column(left, top, bottom);
        pixels.Column(right, top, bottom);
    }
    std::erase_if(lines, taken);
    std::erase_if(frames, taken);
    // The image's pixels are the device's: drawn without the half-pixel shift of smoothed lines.
    QTransform previous = painter.transform();
    painter.setTransform(QTransform());
    painter.drawImage(box.topLeft(), scratch, QRect(QPoint(0, 0), box.size()));
    painter.setTransform(previous);
    return true;
}
