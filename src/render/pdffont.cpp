/*
 * Holds the data of the export's single font: a width table for the codes 32 to 255, a table
 * turning Windows-1252 high bytes into Mac Roman codes, and the fixed text of the font descriptor.
 * Code maps one byte through highCodes, EncodeInto applies it to a whole text in a reusable
 * buffer, and Encode wraps EncodeInto. EncodedWidth sums the widths of codes already encoded, so a
 * text is measured with the same codes it is drawn with.
 */
#include "render/pdffont.h"

namespace {

// There are charCount entries, 16 per row, indexed by code minus 32; the number after each row is
// the first code in that row.
const std::array<int, CPdfFont::charCount> futuraHeavyWidths = {
    278, 278,  463, 556, 556,  1000, 685, 278, 296, 296,  407,  600, 278, 407, 278,  371, // 32
    556, 556,  556, 556, 556,  556,  556, 556, 556, 556,  278,  278, 600, 600, 600,  556, // 48
    800, 685,  704, 741, 741,  648,  593, 759, 741, 295,  556,  722, 593, 907, 741,  778, // 64
    667, 778,  722, 649, 611,  741,  630, 944, 667, 667,  648,  333, 371, 333, 600,  500, // 80
    259, 574,  611, 574, 611,  574,  333, 611, 593, 258,  278,  574, 258, 906, 593,  611, // 96
    611, 611,  389, 537, 352,  593,  520, 814, 537, 519,  519,  333, 223, 333, 600,  278, // 112
    685, 685,  741, 648, 741,  778,  741, 574, 574, 574,  574,  574, 574, 574, 574,  574, // 128
    574, 574,  258, 258, 258,  258,  593, 611, 611, 611,  611,  611, 593, 593, 593,  593, // 144
    556, 400,  556, 556, 556,  501,  620, 611, 800, 800,  1000, 259, 259, 278, 981,  778, // 160
    278, 600,  278, 278, 556,  593,  278, 278, 278, 278,  278,  344, 367, 278, 907,  611, // 176
    556, 278,  600, 278, 556,  278,  278, 444, 444, 1000, 278,  685, 685, 778, 1093, 926, // 192
    500, 1000, 463, 463, 278,  278,  600, 278, 519, 667,  167,  0,   241, 241, 611,  611, // 208
    556, 278,  278, 463, 1147, 685,  648, 685, 648, 648,  295,  295, 295, 295, 778,  778, // 224
    278, 778,  741, 741, 741,  258,  259, 259, 259, 259,  259,  259, 259, 259, 259,  259, // 240
};

} // namespace

// Mac Roman codes of the Windows-1252 bytes 128..255, as PDF's MacRomanEncoding names them;
// '?' where that encoding has no such character (the euro sign among them).
const std::array<unsigned char, 128> CPdfFont::highCodes = {
    '?', '?', 226, 196, 227, 201, 160, 224, 246, 228, '?', 220, 206, '?', '?', '?', // 0x80
    '?', 212, 213, 210, 211, 165, 208, 209, 247, 170, '?', 221, 207, '?', '?', 217, // 0x90
    202, 193, 162, 163, 219, 180, '?', 164, 172, 169, 187, 199, 194, '?', 168, 248, // 0xA0
    161, 177, '?', '?', 171, 181, 166, 225, 252, '?', 188, 200, '?', '?', '?', 192, // 0xB0
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236, // 0xC0
    '?', 132, 241, 238, 239, 205, 133, '?', 175, 244, 242, 243, 134, '?', '?', 167, // 0xD0
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149, // 0xE0
    '?', 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, '?', '?', 216, // 0xF0
};

// The descriptor text is fixed and includes "endobj", so the writer can copy it into an object it
// has already opened. The widths are copied from the table above.
CPdfFont::CPdfFont()
    : descriptor("<<\r\n/Type /FontDescriptor\r\n/Ascent 848\r\n/CapHeight 754\r\n/Descent "
                 "-262\r\n/Flags 262176\r\n/FontBBox [ -148 -264 1178 1002 ]\r\n/FontName "
                 "/Futura-Heavy\r\n/ItalicAngle 0\r\n/StemV 140\r\n/XHeight 491\r\n>>\r\nendobj"
                 "\r\n"),
      widths(futuraHeavyWidths) {}

// Returns a new string each time; callers that encode often can reuse a buffer through EncodeInto
// instead.
std::string CPdfFont::Encode(const std::string& text) {
    std::string encoded;
    EncodeInto(text, encoded);
    return encoded;
}

// Resizing to the text's length first means a reused buffer's earlier contents never linger, and
// it allocates only when its capacity is too small.
void CPdfFont::EncodeInto(const std::string& text, std::string& encoded) {
    encoded.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        encoded[i] = static_cast<char>(Code(static_cast<unsigned char>(text[i])));
    }
}

// Expects codes, not Windows-1252 bytes; summing raw text would look up the wrong widths for bytes
// 128 and above.
int64_t CPdfFont::EncodedWidth(const std::string& encoded) const {
    int64_t total = 0;
    for (char c : encoded) {
        total += Advance(static_cast<unsigned char>(c)); // a stray code below 32 as a space
    }
    return total;
}
