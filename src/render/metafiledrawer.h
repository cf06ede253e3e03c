#pragma once

#include "render/drawer.h"

#include <array>
#include <cstdint>
#include <string>

class COutputStream;

// Writes the rendering of one page as enhanced-metafile (EMF) records, byte by byte. Logical
// units are page units moved so that the page box's top-left corner is (0, 0), every
// coordinate rounded toward positive infinity; y grows downward as on the page.
//
// Lines drawn outside a path are gathered and written as one polyline record each (a run of
// connected segments), because readers merge move-to/line-to records into whatever path they
// drew last and then leave them unstroked. Inside a path the records follow the calls one to one.
class CMetafileDrawer : public CDrawer {
  public:
    // Object handles and stock objects as the records name them.
    static constexpr uint32_t penHandle = 1;
    static constexpr uint32_t fontHandle = 2;
    static constexpr uint32_t whiteBrush = 0x80000000;
    static constexpr uint32_t blackBrush = 0x80000004;
    static constexpr uint32_t nullBrush = 0x80000005;
    static constexpr uint32_t blackPen = 0x80000007;
    // Where the header keeps the file's length and record count, filled in at the end.
    static constexpr size_t headerTotalsOffset = 48;
    // The logical font's face name is this many UTF-16 characters, its terminating zero included.
    static constexpr size_t faceNameChars = 32;

    CMetafileDrawer() = default;
    ~CMetafileDrawer() = default;

    int textHeight = 0;                     // font height and text height, never 0
    std::string fontName;                   // the document font's face name
    long long originX = 0;                  // minus the left edge of the page box
    long long originY = 0;                  // minus the top edge of the page box
    std::string description = "BRIMOXAORV"; // application name in the header
    COutputStream* out = nullptr;           // receives the records, in pieces: see Finish
    int64_t emfRecords = 0;                 // records written
    int64_t emfBytes = 0;                   // bytes written

    // The header record for the page box at scale millimetres per page unit; also sets the
    // origins so that the box's top-left corner becomes (0, 0).
    void WriteHeader(int left, int top, int right, int bottom, double scale);
    // The 8 bytes that belong at headerTotalsOffset once everything is written: the file's
    // length and its number of records.
    std::array<char, 8> HeaderTotals() const;
    // Puts HeaderTotals into a copy of the whole file held in memory.
    void PatchHeader(char* fileStart) const;

    // Records the page export writes around the rendering; coordinates are device values.
    void WriteFont();
    void WriteSelectObject(uint32_t handle);
    void WriteSetBkMode(uint32_t mode);
    void WriteRectangle(int left, int top, int right, int bottom);
    // The last record; hands everything gathered to out.
    void WriteEof();
    // Writes the line being gathered and hands the records gathered so far to out (WriteEof
    // does it too).
    void Finish();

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
    void EndPath() override;
    void CloseFigure() override;
    void PaintPath(int stroke, int fill) override;

  private:
    int MapX(double x) const;
    int MapY(double y) const;
    // Starts a record; a line still being gathered is written first, so it keeps its place.
    void Begin(uint32_t type, uint32_t size) {
        if (lineCount != 0) {
            WriteGatheredLine();
        }
        Put32(type);
        Put32(size);
    }
    void Put32(uint32_t value) {
        const char bytes[4] = {
            static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
        record.append(bytes, 4);
    }
    void PutInt(int value) { Put32(static_cast<uint32_t>(value)); }
    void PutFloat(float value);
    void Put8(unsigned char value) { record += static_cast<char>(value); }
    void Put16(char16_t value) {
        record += static_cast<char>(value & 0xFF);
        record += static_cast<char>((value >> 8) & 0xFF);
    }
    // The Windows-1252 text as UTF-16LE and a terminating zero.
    void PutWide(const std::string& text);
    void FlushRecord();
    // Writes what record holds to out.
    void WriteOut();
    // Bytes that follow a flushed record's fixed part, written straight to the stream.
    void WriteTail(const char* bytes, size_t length);
    void WritePoints(uint32_t type, const double* coordinates, int count);
    void WriteBox(uint32_t type, int left, int top, int right, int bottom);
    void WriteWorldTransform(const TurningTransform& transform);
    void WriteIdentityTransform();
    void WriteBare(uint32_t type);
    void WriteTextRecord(const std::string& text);
    // Outside a path: continues the line from the current position to the device point.
    void GatherLineTo(int x, int y);
    void WriteGatheredLine();

    static constexpr size_t flushSize = 32768;
    std::string record;     // the records gathered, the last one being assembled
    size_t recordStart = 0; // where in record the one being assembled starts
    // The device's current position, as move-to and line-to leave it.
    int currentX = 0;
    int currentY = 0;
    // The connected line being gathered outside a path, as device x, y pairs; it starts at the
    // current position of its first segment.
    static constexpr int maxLinePoints = 128;
    int lineCount = 0;
    int line[2 * maxLinePoints] = {};
    // Advances of the 256 byte values in thousandths of a page unit at advanceHeight; texts are
    // spaced by the advances the PDF export lays them out with, so that both exports give a text
    // the same length whatever font the reader shows it in.
    int advanceHeight = 0;
    std::array<int64_t, 256> scaledAdvances{};
    // A rectangle or ellipse was just filled in black: a reader then forgets the black pen and
    // strokes nothing more, so the pen is chosen again before the next outline.
    bool choosePenAgain = false;
    void ChoosePenIfForgotten() {
        if (choosePenAgain) {
            WriteSelectObject(blackPen);
        }
    }
};
