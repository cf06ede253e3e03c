#pragma once

#include "persist/formatsupport.h"
#include "render/drawer.h"

#include <string>

class COutputStream;
class CPdfFont;

// Writes the rendering of one page as the operators of a PDF page content stream. One page unit
// is one PDF unit; the page's y axis, which points down, is turned upward. Every number is an
// integer, rounded toward positive infinity.
class CPdfDrawer : public CDrawer {
  public:
    CPdfDrawer() = default;
    ~CPdfDrawer() = default;

    const CPdfFont* font = nullptr; // the file's font, owned by the PDF writer
    double fontSize = 0;            // the export's font size in page units; never 0
    long long originX = 0;          // minus the left edge of the page box
    long long originY = 0;          // minus the top edge of the page box
    COutputStream* out = nullptr;   // receives the operators, in pieces: see Finish

    void FrameRect(double left, double top, double right, double bottom) override;
    void LineTo(double x, double y) override;
    void PolylineTo(const double* coordinates, int count) override;
    void PolyBezierTo(const double* coordinates, int count) override;
    void MoveTo(double x, double y) override;
    void Text(double x, double y, const std::string& text, int direction, int hAlign,
              int vAlign) override;
    void FillCircle(double cx, double cy, double r) override;
    void FrameCircle(double cx, double cy, double r) override;
    void FillRect(double left, double top, double right, double bottom) override;
    void DrawImage(double left, double top, double right, double bottom, const CComponentType& type,
                   int orientation) override;
    void BeginPath() override { inPath = 1; }
    void EndPath() override { inPath = 0; }
    void CloseFigure() override;
    void PaintPath(int stroke, int fill) override;

    // Hands the operators still gathered to out; called once the page is drawn.
    void Finish();

  private:
    long long MapX(double x) const { return CeilToInt64(x) + originX; }
    long long MapY(double y) const { return CeilToInt64(-y) + originY; }
    void Number(long long value);
    void Point(double x, double y);
    void Rectangle(double left, double top, double right, double bottom, const char* paint);
    void CirclePath(double cx, double cy, double r);
    void StrokeUnlessInPath();
    void Flush();

    static constexpr size_t flushSize = 32768;
    CLineBuilder line;     // the operators gathered, handed to out by Flush and Finish
    std::string encoded;   // the font's codes of the text being drawn
    std::string textStart; // "BT /F1 " and the font size, made for textStartSize and -Font
    double textStartSize = 0;
    const CPdfFont* textStartFont = nullptr;
    double textAscent = 0; // the font's ascent and descent at textStartSize, with leading
    double textDescent = 0;
};
