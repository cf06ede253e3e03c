#pragma once

#include "render/drawer.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

class COutputStream;
class CComponentType;

// The PNG pictures of the library's images as SVG data addresses, made once per export and
// shared by the pages it writes, which may be drawn on several threads at once.
class CSvgImageCache {
  public:
    // "data:image/png;base64,..." of the type's bitmap, top row first.
    const std::string& DataAddress(const CComponentType& type);

  private:
    std::mutex guard; // an address, once made, stays where it is: the map never moves it
    std::map<const CComponentType*, std::string> addresses;
};

// Writes the rendering of one page as SVG elements in page units: the view box is the page box,
// every coordinate is rounded as the PDF drawer rounds it, and the line widths are the PDF's, so
// the picture lands on the same points as the PDF page. Lines and outlines gather into long
// paths; texts become real <text> elements in UTF-8, placed on the PDF's baseline and aligned
// by the SVG's text anchor so that whichever font the reader finds stays aligned.
class CSvgDrawer : public CDrawer {
  public:
    CSvgDrawer();
    ~CSvgDrawer() = default;

    // Set before WriteHeader.
    double fontSize = 12;             // the export's font size in page units; never 0
    std::string fontName;             // the document's font family; empty for the generic one
    COutputStream* out = nullptr;     // receives the file
    CSvgImageCache* images = nullptr; // where the images' PNG data comes from

    // The file's start: its size and view box (left, top, width, height in the drawer's mapped
    // units, 0..page width and 0..page height for the whole page) and the group carrying the
    // common pen and font. The page box sets the mapping; the view box may crop it.
    void WriteHeader(long long pageLeft, long long pageTop, long long viewLeft, long long viewTop,
                     long long viewWidth, long long viewHeight);
    // Closes the group and the file and hands everything to out.
    void WriteFooter();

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
    void BeginPath() override;
    void EndPath() override { inPath = 0; }
    void CloseFigure() override;
    void PaintPath(int stroke, int fill) override;

  private:
    long long MapX(double x) const { return CeilToInt64(x) + originX; }
    // The PDF turns y upward and rounds -y up; rounding y down gives the same point seen from the
    // top of the page.
    long long MapY(double y) const { return -CeilToInt64(-y) + originY; }
    // The current figure's data: the open path's, or that of the lines drawn at once.
    std::string& Figure() { return inPath != 0 ? path : strokes; }
    void AddPoint(std::string& data, long long x, long long y);
    // Starts the figure from the current point unless it already goes on from there.
    void ContinueStrokes();
    void AddRectangle(std::string& data, double left, double top, double right, double bottom);
    void AddCirclePath(std::string& data, double cx, double cy, double r);
    void FlushStrokes();
    void FlushFills();
    void Flush();

    static constexpr size_t pieceSize = 4096;
    CSvgImageCache ownImages; // used when the caller gives no cache
    double textAscent = 0;    // the PDF font's ascent and descent at fontSize, with leading
    double textDescent = 0;
    long long originX = 0;  // minus the left edge of the page box
    long long originY = 0;  // minus its top edge
    long long currentX = 0; // the current point, mapped
    long long currentY = 0;
    bool strokesAtCurrent = false; // the pending strokes end at the current point
    std::string strokes;           // lines and outlines waiting, as path data
    std::string fills;             // filled rectangles and dots waiting, as path data
    std::string path;              // the path between BeginPath and PaintPath
    std::string body;              // the elements written, handed to out in pieces
    std::map<const CComponentType*, int> imageIds; // images this file has defined
};

// Appends a whole number in decimal.
void AppendNumber(std::string& out, long long value);

// Windows-1252 bytes as UTF-8 text for XML: the markup characters escaped, the control bytes
// below 32 drawn as spaces as the PDF draws them, and the five bytes without a character as '?'.
void AppendXmlText(std::string& out, const std::string& windows1252);
