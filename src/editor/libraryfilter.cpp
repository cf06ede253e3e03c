#include "editor/libraryfilter.h"

#include "persist/componentlibrary.h"

#include <algorithm>

namespace {

// Case folding of the Windows-1252 letters: ASCII, and the accented capitals 0xC0 to 0xDE
// (0xD7, the multiplication sign, is no letter).
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<unsigned char>(c + ('a' - 'A'));
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return static_cast<unsigned char>(c + 0x20);
    }
    return c;
}

} // namespace

bool NameMatches(const std::string& name, const std::string& text) {
    auto equal = [](char a, char b) {
        return Fold(static_cast<unsigned char>(a)) == Fold(static_cast<unsigned char>(b));
    };
    return std::search(name.begin(), name.end(), text.begin(), text.end(), equal) != name.end();
}

std::vector<int> FilterTypes(const CComponentLibrary& library, const std::string& text) {
    std::vector<int> matching;
    int index = 0;
    for (const auto& type : library.types) {
        if (NameMatches(type->name, text)) {
            matching.push_back(index);
        }
        ++index;
    }
    return matching;
}
