#include "app/axislinebatch.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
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
// left out.
class PixelSetter {
  public:
    PixelSetter(QImage& target, const QRect& box) : image(target), bounds(box) {}

    void Row(int y, int x0, int x1) {
        if (y < bounds.top() || y > bounds.bottom()) {
            return;
        }
        x0 = std::max(x0, bounds.left());
        x1 = std::min(x1, bounds.right());
        if (x0 > x1) {
            return;
        }
        uint32_t* line = reinterpret_cast<uint32_t*>(image.scanLine(y - bounds.top()));
        std::fill(line + (x0 - bounds.left()), line + (x1 - bounds.left()) + 1, kBlack);
    }

    void Column(int x, int y0, int y1) {
        if (x < bounds.left() || x > bounds.right()) {
            return;
        }
        y0 = std::max(y0, bounds.top());
        y1 = std::min(y1, bounds.bottom());
        for (int y = y0; y <= y1; ++y) {
            reinterpret_cast<uint32_t*>(image.scanLine(y - bounds.top()))[x - bounds.left()] =
                kBlack;
        }
    }

    // A pixel partly covered, unless it is covered more already.
    void Partly(int x, int y, uint32_t pixel) {
        if (!bounds.contains(x, y)) {
            return;
        }
        uint32_t& at =
            reinterpret_cast<uint32_t*>(image.scanLine(y - bounds.top()))[x - bounds.left()];
        at = std::max(at, pixel);
    }

  private:
    QImage& image;
    QRect bounds;
};

// Horizontal or vertical and longer than a point: the toolkit draws a lone point elsewhere than
// its pixel when smoothing, so points stay its own.
bool Batched(const QLine& line) {
    return (line.x1() == line.x2()) != (line.y1() == line.y2());
}

// The toolkit draws nothing for the outline of an empty rectangle.
bool Drawn(const QRect& frame) {
    return frame.width() > 0 || frame.height() > 0;
}

} // namespace

bool AxisLineBatch::Suits(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (device == nullptr || device->devicePixelRatio() != 1) {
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
    size_t count =
        frames.size() + static_cast<size_t>(std::count_if(lines.begin(), lines.end(), Batched));
    if (count < kLeastLines || !Suits(painter)) {
        return false;
    }
    // The box of what is drawn, within the area.
    QRect box;
    for (const QLine& line : lines) {
        if (Batched(line)) {
            box |= QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                         QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())));
        }
    }
    for (const QRect& frame : frames) {
        if (Drawn(frame)) {
            box |= QRect(frame.x(), frame.y(), frame.width() + 1, frame.height() + 1);
        }
    }
    box &= area;
    if (box.isEmpty()) {
        std::erase_if(lines, Batched);
        frames.clear();
        return true;
    }
    QImage& scratch = Scratch(box.size());
    for (int y = 0; y < box.height(); ++y) {
        std::memset(scratch.scanLine(y), 0, static_cast<size_t>(box.width()) * sizeof(uint32_t));
    }
    PixelSetter pixels(scratch, box);
    for (const QLine& line : lines) {
        if (!Batched(line)) {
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
        if (!Drawn(frame)) {
            continue;
        }
        int left = frame.x();
        int top = frame.y();
        int right = left + frame.width();
        int bottom = top + frame.height();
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
    std::erase_if(lines, Batched);
    frames.clear();
    // The image's pixels are the device's: drawn without the half-pixel shift of smoothed lines.
    QTransform previous = painter.transform();
    painter.setTransform(QTransform());
    painter.drawImage(box.topLeft(), scratch, QRect(QPoint(0, 0), box.size()));
    painter.setTransform(previous);
    return true;
}
