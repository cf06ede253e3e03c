/*
 * Converts Windows-1252 text to UTF-8 byte by byte, sending each byte above 0x7F through the code
 * page table to a UTF-16 code unit and encoding that.
 */
#include "circuit/utf8text.h"

#include "model/windows1252.h"

namespace {

void AppendUtf8(std::string& out, char16_t code) {
    // Only non-ASCII bytes arrive here, so the one-byte form is never needed, and Windows-1252
    // maps only into the Basic Multilingual Plane, so three bytes are the most.
    if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    // The input length is only a lower bound: each non-ASCII byte grows to two or three bytes.
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            AppendUtf8(out, Windows1252ToUnicode(byte));
        }
    }
    return out;
}
