/*
 * Converts model text between Windows-1252 bytes and QString. Decoding widens each byte through
 * Latin-1 and then maps it; encoding keeps the codes shared by both sets and looks the rest up in
 * the 32-entry table.
 */
#include "app/textcodec.h"

#include "model/windows1252.h"

QString ToQString(const std::string& bytes) {
    // fromLatin1 gives one QChar per byte carrying the byte's value, so the text has exactly as
    // many characters as there were bytes.
    QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (QChar& c : text) {
        c = QChar(Windows1252ToUnicode(static_cast<unsigned char>(c.unicode())));
    }
    return text;
}

std::string FromQString(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes += static_cast<char>(code);
            continue;
        }
        char replacement = '?';
        // A match at index i gives byte 0x80 + i. A code found nowhere, including each half of a
        // surrogate pair, stays '?'.
        for (int i = 0; i < 32; ++i) {
            if (kWindows1252High[i] == code) {
                replacement = static_cast<char>(0x80 + i);
                break;
            }
        }
        bytes += replacement;
    }
    return bytes;
}
