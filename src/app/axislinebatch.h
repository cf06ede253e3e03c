#pragma once

#include <QLine>
#include <QRect>

#include <vector>

class QPainter;

// Many thin black horizontal and vertical lines and rectangle outlines painted as one image.
// Seen whole, a large page is tens of thousands of lines a few pixels long: setting up each for
// the toolkit costs far more than its pixels, while setting the pixels of one image and painting
// it once costs little. The picture is the toolkit's own: a line covers the pixels from one end
// to the other, both included, and an outline (x, y, w, h) the pixels of its four sides from
// (x, y) to (x + w, y + h).
class AxisLineBatch {
  public:
    // Below this many lines, the toolkit draws them itself.
    static constexpr size_t kLeastLines = 2048;

    // Paints the horizontal and vertical lines of lines and the outlines of frames that lie
    // wholly inside area and what the painter may paint, a pixel from its edges, and takes them
    // out of the two lists; the rest (slanted lines, points, what reaches an edge) stays. Does
    // nothing and returns false when they are too few, when the painter does not paint pixels
    // (a printer, a recording), or when its state would make its own lines differ from the
    // batch's pixels: anything but whole or half pixel shifts, another device pixel ratio, a pen
    // other than the thinnest opaque black solid line, or another composition.
    static bool Paint(QPainter& painter, std::vector<QLine>& lines, std::vector<QRect>& frames,
                      const QRect& area);

  private:
    static bool Suits(const QPainter& painter);
};
