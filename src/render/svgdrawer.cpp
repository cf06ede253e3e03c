#include "render/svgdrawer.h"

#include "model/check.h"
#include "model/windows1252.h"
#include "persist/componentlibrary.h"
#include "persist/streams.h"
#include "render/pdffont.h"

#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

void AppendUtf8(std::string& out, char16_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, const std::vector<unsigned char>& bytes) {
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned value = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kBase64[value >> 18];
        out += kBase64[(value >> 12) & 63];
        out += kBase64[(value >> 6) & 63];
        out += kBase64[value & 63];
    }
    if (i < bytes.size()) {
        unsigned value = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
        out += kBase64[value >> 18];
        out += kBase64[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(value >> 6) & 63] : '=';
        out += '=';
    }
}

void CollectPng(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// The family list of the text group: the document's font first, the generic one after it.
std::string FontFamily(const std::string& name) {
    std::string family;
    if (!name.empty()) {
        std::string quoted = "'";
        for (char c : name) {
            if (c == '\'' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        quoted += "', ";
        AppendXmlText(family, quoted);
        // A double quote cannot stand in the attribute; the model keeps them out of texts, but
        // the font name comes from the file as it is.
        std::string escaped;
        for (char c : family) {
            if (c == '"') {
                escaped += "&quot;";
            } else {
                escaped += c;
            }
        }
        family = escaped;
    }
    return family + "sans-serif";
}

} // namespace

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendXmlText(std::string& out, const std::string& windows1252) {
    for (char byte : windows1252) {
        auto code = static_cast<unsigned char>(byte);
        if (code < 32) {
            out += ' ';
        } else if (code == '<') {
            out += "&lt;";
        } else if (code == '>') {
            out += "&gt;";
        } else if (code == '&') {
            out += "&amp;";
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0xA0) {
            // The five bytes Windows-1252 leaves unassigned are controls, which SVG cannot hold.
            char16_t high = Windows1252ToUnicode(code);
            AppendUtf8(out, high < 0xA0 ? u'?' : high);
        } else {
            AppendUtf8(out, code);
        }
    }
}

const std::string& CSvgImageCache::DataAddress(const CComponentType& type) {
    std::lock_guard<std::mutex> lock(guard);
    auto found = addresses.find(&type);
    if (found != addresses.end()) {
        return found->second;
    }
    std::vector<unsigned char> png;
    int width = type.imageWidth;
    int height = type.imageHeight;
    if (type.HasImage() && width > 0 && height > 0 && type.stride >= width * 3 &&
        type.pixels.size() >= static_cast<size_t>(type.stride) * static_cast<size_t>(height)) {
        // The library keeps the rows bottom-up with blue first; PNG wants them top-down, red first.
        std::vector<unsigned char> rgb(static_cast<size_t>(width) * 3 *
                                       static_cast<size_t>(height));
        for (int row = 0; row < height; ++row) {
            const unsigned char* source =
                type.pixels.data() + static_cast<size_t>(height - 1 - row) * type.stride;
            unsigned char* target = rgb.data() + static_cast<size_t>(row) * width * 3;
            for (int x = 0; x < width; ++x) {
                target[3 * x] = source[3 * x + 2];
                target[3 * x + 1] = source[3 * x + 1];
                target[3 * x + 2] = source[3 * x];
            }
        }
        stbi_write_png_to_func(CollectPng, &png, width, height, 3, rgb.data(), width * 3);
    }
    std::string address = "data:image/png;base64,";
    AppendBase64(address, png);
    return addresses.emplace(&type, std::move(address)).first->second;
}

CSvgDrawer::CSvgDrawer() : images(&ownImages) {}

void CSvgDrawer::WriteHeader(long long pageLeft, long long pageTop, long long viewLeft,
                             long long viewTop, long long viewWidth, long long viewHeight) {
    originX = -pageLeft;
    originY = -pageTop;
    // One page unit is one point, as in the PDF.
    body += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" width=\"";
    AppendNumber(body, viewWidth);
    body += "pt\" height=\"";
    AppendNumber(body, viewHeight);
    body += "pt\" viewBox=\"";
    for (long long value : {viewLeft, viewTop, viewWidth}) {
        AppendNumber(body, value);
        body += ' ';
    }
    AppendNumber(body, viewHeight);
    // Texts keep their spaces: a pin's text is joined to a space on the side facing the pin.
    body += "\" xml:space=\"preserve\">\n<g fill=\"none\" stroke=\"#000\" stroke-width=\"1\" "
            "stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"10\" "
            "font-family=\"";
    body += FontFamily(fontName);
    body += "\" font-size=\"";
    AppendNumber(body, CeilToInt(fontSize));
    body += "\">\n";
    CPdfFont font; // texts stand on the PDF font's baseline
    textAscent = font.ascent * fontSize / 1000 + fontSize / 10;
    textDescent = -font.descent * fontSize / 1000 + fontSize / 10;
}

void CSvgDrawer::WriteFooter() {
    FlushStrokes();
    FlushFills();
    body += "</g>\n</svg>\n";
    out->Write(body.data(), body.size());
    body.clear();
}

// A page holds hundreds of thousands of elements: they are handed on in pieces.
void CSvgDrawer::Flush() {
    if (strokes.size() >= pieceSize) {
        FlushStrokes();
    }
    if (fills.size() >= pieceSize) {
        FlushFills();
    }
    if (body.size() >= 8 * pieceSize) {
        out->Write(body.data(), body.size());
        body.clear();
    }
}

void CSvgDrawer::FlushStrokes() {
    if (!strokes.empty()) {
        body += "<path d=\"";
        body += strokes;
        body += "\"/>\n";
        strokes.clear();
    }
    strokesAtCurrent = false;
}

void CSvgDrawer::FlushFills() {
    if (!fills.empty()) {
        body += "<path d=\"";
        body += fills;
        body += "\" fill=\"#000\" stroke=\"none\"/>\n";
        fills.clear();
    }
}

void CSvgDrawer::AddPoint(std::string& data, long long x, long long y) {
    AppendNumber(data, x);
    data += ' ';
    AppendNumber(data, y);
}

void CSvgDrawer::ContinueStrokes() {
    if (inPath != 0) {
        // Path data must begin with a move, even when the drawing starts with a line.
        if (path.empty()) {
            path += 'M';
            AddPoint(path, currentX, currentY);
        }
        return;
    }
    if (!strokesAtCurrent) {
        strokes += 'M';
        AddPoint(strokes, currentX, currentY);
        strokesAtCurrent = true;
    }
}

void CSvgDrawer::MoveTo(double x, double y) {
    currentX = MapX(x);
    currentY = MapY(y);
    if (inPath != 0) {
        path += 'M';
        AddPoint(path, currentX, currentY);
    } else {
        strokesAtCurrent = false;
    }
}

void CSvgDrawer::LineTo(double x, double y) {
    PolylineTo(std::array<double, 2>{x, y}.data(), 1);
}

void CSvgDrawer::PolylineTo(const double* coordinates, int count) {
    ContinueStrokes();
    std::string& data = Figure();
    for (int i = 0; i < count; ++i) {
        currentX = MapX(coordinates[2 * i]);
        currentY = MapY(coordinates[2 * i + 1]);
        data += 'L';
        AddPoint(data, currentX, currentY);
    }
    Flush();
}

void CSvgDrawer::PolyBezierTo(const double* coordinates, int count) {
    ORV_CHECK(count % 3 == 0, "ERR113");
    ContinueStrokes();
    std::string& data = Figure();
    for (int i = 0; i < count; ++i) {
        currentX = MapX(coordinates[2 * i]);
        currentY = MapY(coordinates[2 * i + 1]);
        data += i % 3 == 0 ? 'C' : ' ';
        AddPoint(data, currentX, currentY);
    }
    Flush();
}

void CSvgDrawer::FrameRect(double left, double top, double right, double bottom) {
    AddRectangle(strokes, left, top, right, bottom);
    strokesAtCurrent = false;
    Flush();
}

void CSvgDrawer::FillRect(double left, double top, double right, double bottom) {
    AddRectangle(fills, left, top, right, bottom);
    Flush();
}

void CSvgDrawer::AddRectangle(std::string& data, double left, double top, double right,
                              double bottom) {
    long long l = MapX(left);
    long long t = MapY(top);
    data += 'M';
    AddPoint(data, l, t);
    data += 'H';
    AppendNumber(data, MapX(right));
    data += 'V';
    AppendNumber(data, MapY(bottom));
    data += 'H';
    AppendNumber(data, l);
    data += 'Z';
}

// The PDF's circle: four arcs whose first control point is where the arc starts and whose second
// is the corner of the bounding square.
void CSvgDrawer::AddCirclePath(std::string& data, double cx, double cy, double r) {
    const double arcPoints[8][2] = {
        {cx - r, cy - r}, {cx, cy - r}, {cx + r, cy - r}, {cx + r, cy},
        {cx + r, cy + r}, {cx, cy + r}, {cx - r, cy + r}, {cx - r, cy},
    };
    long long x = MapX(cx - r);
    long long y = MapY(cy);
    data += 'M';
    AddPoint(data, x, y);
    for (int i = 0; i < 8; i += 2) {
        data += 'C';
        AddPoint(data, x, y);
        data += ' ';
        AddPoint(data, MapX(arcPoints[i][0]), MapY(arcPoints[i][1]));
        data += ' ';
        x = MapX(arcPoints[i + 1][0]);
        y = MapY(arcPoints[i + 1][1]);
        AddPoint(data, x, y);
    }
}

void CSvgDrawer::FillCircle(double cx, double cy, double r) {
    AddCirclePath(fills, cx, cy, r);
    Flush();
}

void CSvgDrawer::FrameCircle(double cx, double cy, double r) {
    if (inPath != 0) {
        AddCirclePath(path, cx, cy, r);
        return;
    }
    AddCirclePath(strokes, cx, cy, r);
    strokesAtCurrent = false;
    Flush();
}

void CSvgDrawer::BeginPath() {
    inPath = 1;
    path.clear();
}

void CSvgDrawer::CloseFigure() {
    // Outside a path there is no figure to close.
    if (inPath != 0) {
        path += 'Z';
    }
}

void CSvgDrawer::PaintPath(int stroke, int fill) {
    if (path.empty()) {
        return;
    }
    int width = penWidth == 0 ? 1 : std::max(1, CeilToInt(penWidth / 100.0));
    body += "<path d=\"";
    body += path;
    if (fill == 0) {
        body += '"';
    } else if (stroke == 0) {
        body += "\" fill=\"#000\" stroke=\"none\"";
    } else {
        // Filled and stroked, the outline is closed first, as one PDF operator does both.
        body += path.back() == 'Z' ? "\" fill=\"#000\"" : "Z\" fill=\"#000\"";
    }
    if (width != 1 && (fill == 0 || stroke != 0)) {
        body += " stroke-width=\"";
        AppendNumber(body, width);
        body += '"';
    }
    body += "/>\n";
    path.clear();
    Flush();
}

void CSvgDrawer::Text(double x, double y, const std::string& text, int direction, int hAlign,
                      int vAlign) {
    ORV_CHECK(fontSize != 0, "ERR115");
    ORV_CHECK(direction == 0 || direction == 1, "ERR116");
    // Spaces alone show nothing, and every pin without a text draws one.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        return;
    }
    // The baseline the PDF uses; along the text the anchor stays where it is and the reader's
    // font measures the text, so a centred or right-aligned text stays so in any font.
    TextStart start =
        PlaceText(x, y, direction, hAlign, vAlign, 0, textAscent + textDescent, textAscent);
    long long tx = MapX(start.x);
    long long ty = MapY(start.y);
    body += "<text x=\"";
    AppendNumber(body, tx);
    body += "\" y=\"";
    AppendNumber(body, ty);
    body += '"';
    if (direction == 1) {
        body += " transform=\"rotate(-90 ";
        AddPoint(body, tx, ty);
        body += ")\"";
    }
    if (hAlign == 2) {
        body += " text-anchor=\"end\"";
    } else if (hAlign == 3) {
        body += " text-anchor=\"middle\"";
    }
    body += " stroke=\"none\" fill=\"#000\">";
    AppendXmlText(body, text);
    body += "</text>\n";
    Flush();
}

void CSvgDrawer::DrawImage(double left, double top, double right, double bottom,
                           const CComponentType& type, int orientation) {
    ORV_CHECK(orientation >= 0 && orientation <= 3, "ERR1014");
    // An image covers what was drawn before it and is covered by what comes after.
    FlushStrokes();
    FlushFills();
    auto [found, added] = imageIds.emplace(&type, static_cast<int>(imageIds.size()) + 1);
    if (added) {
        body += "<defs><image id=\"im";
        AppendNumber(body, found->second);
        body += "\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" xlink:href=\"";
        body += images->DataAddress(type);
        body += "\"/></defs>\n";
    }
    // The PDF's placement, y turned downward: the unit image's top row at the box's top for
    // orientation 0, along its left side for 1, its bottom for 2 and its right side for 3.
    long long l = MapX(left);
    long long r = MapX(right);
    long long t = MapY(top);
    long long b = MapY(bottom);
    long long w = r - l;
    long long h = b - t;
    static const int u[4] = {1, 0, -1, 0};
    static const int v[4] = {0, 1, 0, -1};
    // The corner where the image's top-left corner lands, turning with the component.
    const long long originXs[4] = {l, l, r, r};
    const long long originYs[4] = {t, b, b, t};
    const long long matrix[6] = {u[orientation] * w, -v[orientation] * h,   v[orientation] * w,
                                 u[orientation] * h, originXs[orientation], originYs[orientation]};
    body += "<use xlink:href=\"#im";
    AppendNumber(body, found->second);
    body += "\" transform=\"matrix(";
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            body += ' ';
        }
        AppendNumber(body, matrix[i]);
    }
    body += ")\"/>\n";
    Flush();
}
