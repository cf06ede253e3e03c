#pragma once

#include <array>
#include <cstdint>
#include <string>

// The one font of an exported PDF: a Type 1 font named but not embedded, declared with the Mac
// Roman encoding. Document texts are Windows-1252 bytes; Encode turns them into the font's
// codes, which are both what the page shows and what the widths are looked up by.
class CPdfFont {
  public:
    static constexpr int charCount = 224;

    CPdfFont();

    // The complete body of the font descriptor object, "endobj" included.
    std::string descriptor;
    int objectNumber = 0; // of the font dictionary, set by the PDF writer
    std::string resourceName = "F1";
    int firstChar = 32;
    int lastChar = 255;
    // Advance widths of the codes firstChar..lastChar in thousandths of the font size.
    std::array<int, charCount> widths;
    std::string baseFont = "Futura-Heavy";
    int ascent = 797;
    int descent = -203;

    // The font's code for a Windows-1252 byte: its Mac Roman counterpart, '?' for a byte without
    // one, and a space for a control byte below 32.
    static unsigned char Code(unsigned char byte) {
        return byte < 32 ? ' ' : byte < 128 ? byte : highCodes[byte - 128];
    }
    // The advance of a code in thousandths of the font size.
    int Advance(unsigned char code) const { return widths[code >= 32 ? code - 32 : 0]; }
    // The font's codes for a Windows-1252 text, byte by byte as Code gives them.
    static std::string Encode(const std::string& text);
    // The same into a buffer the caller keeps.
    static void EncodeInto(const std::string& text, std::string& encoded);
    // The advance of an encoded text in thousandths of the font size.
    int64_t EncodedWidth(const std::string& encoded) const;
    // The advance of a Windows-1252 text as it is drawn.
    int64_t TextWidth(const std::string& text) const { return EncodedWidth(Encode(text)); }

  private:
    static const std::array<unsigned char, 128> highCodes;
};
