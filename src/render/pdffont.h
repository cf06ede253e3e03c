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

    // The font's codes for a Windows-1252 text: each byte becomes its Mac Roman counterpart, a
    // byte without one becomes '?', and control bytes below 32 become spaces.
    static std::string Encode(const std::string& text);
    // The same into a buffer the caller keeps.
    static void EncodeInto(const std::string& text, std::string& encoded);
    // The advance of an encoded text in thousandths of the font size.
    int64_t EncodedWidth(const std::string& encoded) const;
    // The advance of a Windows-1252 text as it is drawn.
    int64_t TextWidth(const std::string& text) const { return EncodedWidth(Encode(text)); }
};
