#include "render/metafiledrawer.h"

#include "model/check.h"
#include "model/windows1252.h"
#include "persist/componentlibrary.h"
#include "persist/streams.h"
#include "render/pdffont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Record types.
enum : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTALIGN = 22,
    EMR_MOVETOEX = 27,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_BITBLT = 76,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};

// Sizes of fixed parts.
constexpr uint32_t fontRecordSize = 104; // the logical font with its whole face name
constexpr uint32_t textFixedSize = 76;   // where the text's characters start

constexpr uint32_t SRCAND = 0x008800C6;

int ClampToInt(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

uint32_t PaddedTo4(size_t length) {
    return static_cast<uint32_t>((length + 3) & ~size_t{3});
}

// Texts are spaced by the advances the PDF export lays them out with, so that both exports
// give a text the same length whatever font the reader shows it in.
const CPdfFont& TextAdvances() {
    static const CPdfFont font;
    return font;
}

} // namespace

int CMetafileDrawer::MapX(double x) const {
    return ClampToInt(CeilToInt64(x) + originX);
}

int CMetafileDrawer::MapY(double y) const {
    return ClampToInt(CeilToInt64(y) + originY);
}

void CMetafileDrawer::PutFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(bits);
}

void CMetafileDrawer::PutWide(const std::string& text) {
    for (char c : text) {
        Put16(Windows1252ToUnicode(static_cast<unsigned char>(c)));
    }
    record.append(2, '\0');
}

// A page is hundreds of thousands of small records: they are gathered and handed on in pieces of
// some tens of kilobytes rather than one by one.
void CMetafileDrawer::FlushRecord() {
    emfBytes += static_cast<int64_t>(record.size() - recordStart);
    emfRecords += 1;
    if (record.size() >= flushSize) {
        WriteOut();
    }
    recordStart = record.size();
}

void CMetafileDrawer::Finish() {
    if (lineCount != 0) {
        WriteGatheredLine();
    }
    WriteOut();
}

void CMetafileDrawer::WriteOut() {
    if (!record.empty()) {
        out->Write(record.data(), record.size());
        record.clear();
    }
    recordStart = 0;
}

void CMetafileDrawer::WriteTail(const char* bytes, size_t length) {
    if (length >= flushSize) {
        WriteOut(); // an image's pixels go straight on
        out->Write(bytes, length);
    } else {
        record.append(bytes, length);
        recordStart = record.size();
    }
    emfBytes += static_cast<int64_t>(length);
}

void CMetafileDrawer::WriteHeader(int left, int top, int right, int bottom, double scale) {
    originX = -static_cast<long long>(left);
    originY = -static_cast<long long>(top);
    double w = static_cast<double>(right) - left;
    double h = static_cast<double>(bottom) - top;
    Begin(EMR_HEADER, static_cast<uint32_t>(112 + 2 * description.size()));
    PutInt(0); // bounds
    PutInt(0);
    PutInt(CeilToInt(w));
    PutInt(CeilToInt(h));
    PutInt(0); // frame, in hundredths of a millimetre
    PutInt(0);
    PutInt(CeilToInt(scale * w * 100));
    PutInt(CeilToInt(scale * h * 100));
    Put32(0x464D4520); // " EMF"
    Put32(0x10000);
    Put32(0); // total bytes and records, filled in at the end
    Put32(0);
    Put32(3); // handles: the pen, the font and the reserved 0
    Put32(static_cast<uint32_t>(description.size() + 2));
    Put32(108);  // description offset
    Put32(0);    // palette entries
    Put32(1024); // reference device in pixels
    Put32(768);
    PutInt(CeilToInt(1024 * scale)); // ... in millimetres
    PutInt(CeilToInt(768 * scale));
    Put32(0); // pixel format size, offset, OpenGL
    Put32(0);
    Put32(0);
    PutInt(CeilToInt(1024 * scale * 1000)); // ... in micrometres
    PutInt(CeilToInt(768 * scale * 1000));
    PutWide(description);
    record.append(2, '\0'); // the empty second string
    FlushRecord();
}

std::array<char, 8> CMetafileDrawer::HeaderTotals() const {
    std::array<char, 8> bytes{};
    uint32_t values[2] = {static_cast<uint32_t>(emfBytes), static_cast<uint32_t>(emfRecords)};
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((values[i / 4] >> (8 * (i % 4))) & 0xFF);
    }
    return bytes;
}

void CMetafileDrawer::PatchHeader(char* fileStart) const {
    std::array<char, 8> totals = HeaderTotals();
    std::memcpy(fileStart + headerTotalsOffset, totals.data(), totals.size());
}

void CMetafileDrawer::WriteFont() {
    Begin(EMR_EXTCREATEFONTINDIRECTW, fontRecordSize);
    Put32(fontHandle);
    PutInt(-textHeight);
    PutInt(0); // width
    PutInt(0); // escapement
    PutInt(0); // orientation
    PutInt(400);
    record.append(8, '\0'); // italic, underline, strike-out, charset, precisions, quality, pitch
    // The face name fills a fixed field; a longer one is cut so that its zero still fits.
    size_t kept = std::min(fontName.size(), faceNameChars - 1);
    PutWide(fontName.substr(0, kept));
    record.append(2 * (faceNameChars - 1 - kept), '\0');
    FlushRecord();
}

void CMetafileDrawer::WriteSelectObject(uint32_t handle) {
    Begin(EMR_SELECTOBJECT, 12);
    Put32(handle);
    FlushRecord();
    if (handle == blackPen) {
        choosePenAgain = false;
    }
}

void CMetafileDrawer::WriteSetBkMode(uint32_t mode) {
    Begin(EMR_SETBKMODE, 12);
    Put32(mode);
    FlushRecord();
}

void CMetafileDrawer::WriteBox(uint32_t type, int left, int top, int right, int bottom) {
    Begin(type, 24);
    PutInt(left);
    PutInt(top);
    PutInt(right);
    PutInt(bottom);
    FlushRecord();
}

void CMetafileDrawer::WriteRectangle(int left, int top, int right, int bottom) {
    WriteBox(EMR_RECTANGLE, left, top, right, bottom);
}

void CMetafileDrawer::WriteEof() {
    Begin(EMR_EOF, 20);
    Put32(0);  // palette entries
    Put32(16); // palette offset
    Put32(20); // size, last
    FlushRecord();
    Finish();
}

void CMetafileDrawer::WriteBare(uint32_t type) {
    Begin(type, 8);
    FlushRecord();
}

void CMetafileDrawer::WritePoints(uint32_t type, const double* coordinates, int count) {
    Begin(type, 28 + 8 * static_cast<uint32_t>(count));
    record.append(16, '\0'); // bounds
    PutInt(count);
    for (int i = 0; i < count; ++i) {
        currentX = MapX(coordinates[2 * i]);
        currentY = MapY(coordinates[2 * i + 1]);
        PutInt(currentX);
        PutInt(currentY);
    }
    FlushRecord();
}

void CMetafileDrawer::WriteWorldTransform(const TurningTransform& transform) {
    Begin(EMR_SETWORLDTRANSFORM, 32);
    PutFloat(static_cast<float>(transform.m11));
    PutFloat(static_cast<float>(transform.m12));
    PutFloat(static_cast<float>(transform.m21));
    PutFloat(static_cast<float>(transform.m22));
    PutFloat(static_cast<float>(transform.dx));
    PutFloat(static_cast<float>(transform.dy));
    FlushRecord();
}

void CMetafileDrawer::WriteIdentityTransform() {
    WriteWorldTransform({1, 0, 0, 1, 0, 0});
}

void CMetafileDrawer::MoveTo(double x, double y) {
    int px = MapX(x);
    int py = MapY(y);
    if (inPath != 0) {
        Begin(EMR_MOVETOEX, 16);
        PutInt(px);
        PutInt(py);
        FlushRecord();
    } else if (lineCount != 0) {
        WriteGatheredLine();
    }
    currentX = px;
    currentY = py;
}

void CMetafileDrawer::LineTo(double x, double y) {
    int px = MapX(x);
    int py = MapY(y);
    if (inPath != 0) {
        Begin(EMR_LINETO, 16);
        PutInt(px);
        PutInt(py);
        FlushRecord();
        currentX = px;
        currentY = py;
    } else {
        GatherLineTo(px, py);
    }
}

void CMetafileDrawer::GatherLineTo(int x, int y) {
    if (lineCount == maxLinePoints) {
        WriteGatheredLine(); // the next one starts where this one ends
    }
    if (lineCount == 0) {
        line[0] = currentX;
        line[1] = currentY;
        lineCount = 1;
    }
    line[2 * lineCount] = x;
    line[2 * lineCount + 1] = y;
    ++lineCount;
    currentX = x;
    currentY = y;
}

// A polyline neither uses nor moves the current position, which stays where the gathered
// line-tos left it.
void CMetafileDrawer::WriteGatheredLine() {
    int count = lineCount;
    lineCount = 0;
    ChoosePenIfForgotten();
    int left = line[0];
    int top = line[1];
    int right = left;
    int bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, line[2 * i]);
        right = std::max(right, line[2 * i]);
        top = std::min(top, line[2 * i + 1]);
        bottom = std::max(bottom, line[2 * i + 1]);
    }
    Begin(EMR_POLYLINE, 28 + 8 * static_cast<uint32_t>(count));
    PutInt(left); // bounds, inclusive
    PutInt(top);
    PutInt(right);
    PutInt(bottom);
    PutInt(count);
    for (int i = 0; i < 2 * count; ++i) {
        PutInt(line[i]);
    }
    FlushRecord();
}

void CMetafileDrawer::FrameRect(double left, double top, double right, double bottom) {
    MoveTo(left, top);
    LineTo(right, top);
    LineTo(right, bottom);
    LineTo(left, bottom);
    LineTo(left, top);
}

void CMetafileDrawer::PolylineTo(const double* coordinates, int count) {
    if (inPath != 0) {
        WritePoints(EMR_POLYLINETO, coordinates, count);
    } else {
        for (int i = 0; i < count; ++i) {
            GatherLineTo(MapX(coordinates[2 * i]), MapY(coordinates[2 * i + 1]));
        }
    }
}

void CMetafileDrawer::PolyBezierTo(const double* coordinates, int count) {
    if (inPath == 0 && count > 0) {
        // Curves start at the current position, which gathered lines have not set on the device.
        int x = currentX;
        int y = currentY;
        ChoosePenIfForgotten();
        Begin(EMR_MOVETOEX, 16);
        PutInt(x);
        PutInt(y);
        FlushRecord();
    }
    WritePoints(EMR_POLYBEZIERTO, coordinates, count);
}

void CMetafileDrawer::FillCircle(double cx, double cy, double r) {
    WriteSelectObject(blackBrush);
    WriteBox(EMR_ELLIPSE, MapX(cx - r), MapY(cy - r), MapX(cx + r), MapY(cy + r));
    choosePenAgain = true;
}

void CMetafileDrawer::FrameCircle(double cx, double cy, double r) {
    if (lineCount != 0) {
        WriteGatheredLine();
    }
    ChoosePenIfForgotten();
    WriteSelectObject(nullBrush);
    WriteBox(EMR_ELLIPSE, MapX(cx - r), MapY(cy - r), MapX(cx + r), MapY(cy + r));
}

void CMetafileDrawer::FillRect(double left, double top, double right, double bottom) {
    WriteSelectObject(blackBrush);
    WriteBox(EMR_RECTANGLE, MapX(left), MapY(top), MapX(right), MapY(bottom));
    choosePenAgain = true;
}

void CMetafileDrawer::BeginPath() {
    inPath = 1;
    WriteBare(EMR_BEGINPATH);
}

void CMetafileDrawer::EndPath() {
    inPath = 0;
    WriteBare(EMR_ENDPATH);
}

void CMetafileDrawer::CloseFigure() {
    WriteBare(EMR_CLOSEFIGURE);
}

void CMetafileDrawer::PaintPath(int stroke, int fill) {
    WriteSelectObject(blackBrush);
    if (penWidth != 0) {
        Begin(EMR_CREATEPEN, 28);
        Put32(penHandle);
        Put32(0); // PS_SOLID
        PutInt(std::max(1, CeilToInt(penWidth / 100.0)));
        Put32(0);
        Put32(0); // black
        FlushRecord();
        WriteSelectObject(penHandle);
    } else {
        WriteSelectObject(blackPen);
    }
    uint32_t paint = fill == 0     ? EMR_STROKEPATH
                     : stroke == 0 ? EMR_FILLPATH
                                   : EMR_STROKEANDFILLPATH;
    Begin(paint, 24);
    record.append(16, '\0'); // bounds
    FlushRecord();
    if (penWidth != 0) {
        WriteSelectObject(blackPen);
        Begin(EMR_DELETEOBJECT, 12);
        Put32(penHandle);
        FlushRecord();
    }
}

void CMetafileDrawer::Text(double x, double y, const std::string& text, int direction, int hAlign,
                           int vAlign) {
    ORV_CHECK(textHeight != 0, "ERR101");
    ORV_CHECK(direction == 0 || direction == 1, "ERR1012");
    int px = MapX(x);
    int py = MapY(y);
    ORV_CHECK(vAlign >= 1 && vAlign <= 3, "ERR1015");
    int shift = vAlign == 2 ? textHeight : vAlign == 3 ? textHeight / 2 : 0;
    if (direction == 0) {
        py = ClampToInt(static_cast<long long>(py) - shift);
    } else {
        px = ClampToInt(static_cast<long long>(px) - shift);
    }
    ORV_CHECK(hAlign >= 1 && hAlign <= 3, "ERR1011");
    if (text.empty()) {
        return; // it would draw nothing
    }
    Begin(EMR_SETTEXTALIGN, 12);
    Put32(hAlign == 1 ? 0 : hAlign == 2 ? 2 : 6); // TA_LEFT, TA_RIGHT, TA_CENTER (with TA_TOP)
    FlushRecord();
    TurningTransform turn = MakeTurningTransform(direction, px, py, px, py);
    WriteWorldTransform(turn);
    WriteTextRecord(text);
    WriteIdentityTransform();
}

// The text at (0, 0) as UTF-16 characters, each followed by its advance.
void CMetafileDrawer::WriteTextRecord(const std::string& text) {
    size_t n = text.size();
    uint32_t charBytes = PaddedTo4(2 * n);
    Begin(EMR_EXTTEXTOUTW, textFixedSize + charBytes + 4 * static_cast<uint32_t>(n));
    record.append(16, '\0'); // bounds
    Put32(2);                // GM_ADVANCED
    PutFloat(1.0f);          // x and y scale
    PutFloat(1.0f);
    PutInt(0); // reference point
    PutInt(0);
    Put32(static_cast<uint32_t>(n));
    Put32(textFixedSize);    // where the characters start
    Put32(0);                // options: neither clipped nor opaque
    record.append(16, '\0'); // the rectangle the options would use
    Put32(textFixedSize + charBytes);
    // The characters and the advances are the bulk of a page: written straight into place.
    if (advanceHeight != textHeight) {
        const CPdfFont& font = TextAdvances();
        int64_t height = textHeight < 0 ? -static_cast<int64_t>(textHeight) : textHeight;
        for (int byte = 0; byte < 256; ++byte) {
            scaledAdvances[static_cast<size_t>(byte)] =
                font.Advance(CPdfFont::Code(static_cast<unsigned char>(byte))) * height;
        }
        advanceHeight = textHeight;
    }
    size_t at = record.size();
    record.resize(at + charBytes + 4 * n);
    auto* bytes = reinterpret_cast<unsigned char*>(record.data() + at);
    unsigned char* advances = bytes + charBytes;
    // Each advance is the rounded end of the character less the rounded end of the one before,
    // so the text's whole length is rounded once.
    int64_t advanced = 0;
    int64_t previousEnd = 0;
    for (size_t i = 0; i < n; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        char16_t c = Windows1252ToUnicode(byte);
        bytes[2 * i] = static_cast<unsigned char>(c & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(c >> 8);
        advanced += scaledAdvances[byte];
        int64_t end = (advanced + 500) / 1000;
        auto step = static_cast<uint32_t>(ClampToInt(end - previousEnd));
        previousEnd = end;
        for (int k = 0; k < 4; ++k) {
            advances[4 * i + static_cast<size_t>(k)] = static_cast<unsigned char>(step >> (8 * k));
        }
    }
    std::memset(bytes + 2 * n, 0, charBytes - 2 * n);
    FlushRecord();
}

void CMetafileDrawer::DrawImage(double left, double top, double right, double bottom,
                                const CComponentType& type, int orientation) {
    ORV_CHECK(orientation >= 0 && orientation <= 3, "ERR1016");
    int l = MapX(left);
    int t = MapY(top);
    int r = MapX(right);
    int b = MapY(bottom);
    WriteWorldTransform(MakeTurningTransform(orientation, l, t, r, b));
    long long width = static_cast<long long>(r) - l;
    long long height = static_cast<long long>(b) - t;
    long long a = orientation % 2 == 1 ? height : width;
    long long c = orientation % 2 == 1 ? width : height;
    uint32_t bitsSize =
        static_cast<uint32_t>(type.stride) * static_cast<uint32_t>(type.imageHeight);
    ORV_CHECK(type.pixels.size() >= bitsSize, "ERR436");
    Begin(EMR_BITBLT, 140 + bitsSize);
    Put32(0); // bounds
    Put32(0);
    PutInt(ClampToInt(width));
    PutInt(ClampToInt(height));
    Put32(0); // destination
    Put32(0);
    PutInt(ClampToInt(a));
    PutInt(ClampToInt(c));
    Put32(SRCAND);
    Put32(0); // source
    Put32(0);
    PutFloat(1.0f); // source transform
    PutFloat(0.0f);
    PutFloat(0.0f);
    PutFloat(1.0f);
    PutFloat(0.0f);
    PutFloat(0.0f);
    Put32(0x00FFFFFF); // source background
    Put32(0);          // DIB_RGB_COLORS
    Put32(100);        // bitmap info offset and size
    Put32(40);
    Put32(140); // bits offset and size
    Put32(bitsSize);
    FlushRecord();
    auto header = type.dibHeader.Serialize();
    WriteTail(reinterpret_cast<const char*>(header.data()), header.size());
    WriteTail(reinterpret_cast<const char*>(type.pixels.data()), bitsSize);
    WriteIdentityTransform();
}
