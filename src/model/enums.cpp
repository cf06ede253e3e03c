/*
 * Maps the alignment and side enums to and from their file words by position in fixed word tables.
 * The plain FromText and ToText forms fail a check on an unknown word or value.
 */
#include "model/enums.h"

#include "model/check.h"

#include <cstring>

namespace {

// The value is first plus the word's index: "right" in hAlignWords with first 1 gives 2, which is
// HALIGN_RIGHT.
template <class T, int N>
bool FindWord(const char* const (&words)[N], int first, const char* text, T& value) {
    // A null text matches nothing; on failure, value is left as it was.
    if (text == nullptr) {
        return false;
    }
    for (int i = 0; i < N; ++i) {
        if (std::strcmp(words[i], text) == 0) {
            value = static_cast<T>(first + i);
            return true;
        }
    }
    return false;
}

const char* const hAlignWords[] = {"left", "right", "center"};
const char* const vAlignWords[] = {"top", "bottom", "center"};
const char* const sideWords[] = {"top", "left", "bottom", "right"};

} // namespace

bool TryHAlignFromText(const char* text, HAlign& value) {
    return FindWord(hAlignWords, 1, text, value);
}

bool TryVAlignFromText(const char* text, VAlign& value) {
    return FindWord(vAlignWords, 1, text, value);
}

bool TrySideFromText(const char* text, Side& value) {
    return FindWord(sideWords, 0, text, value);
}

HAlign HAlignFromText(const char* text) {
    HAlign value = HALIGN_CENTER;
    ORV_CHECK(TryHAlignFromText(text, value), "ERR1027");
    return value;
}

VAlign VAlignFromText(const char* text) {
    VAlign value = VALIGN_CENTER;
    ORV_CHECK(TryVAlignFromText(text, value), "ERR1028");
    return value;
}

Side SideFromText(const char* text) {
    Side value = SIDE_TOP;
    ORV_CHECK(TrySideFromText(text, value), "ERR1031");
    return value;
}

const char* HAlignToText(int value) {
    ORV_CHECK(value >= 1 && value <= 3, "ERR1029");
    // Alignments start at 1, so the table index is value - 1.
    return hAlignWords[value - 1];
}

const char* VAlignToText(int value) {
    ORV_CHECK(value >= 1 && value <= 3, "ERR1030");
    return vAlignWords[value - 1];
}

const char* SideToText(int value) {
    ORV_CHECK(value >= 0 && value <= 3, "ERR1032");
    // Sides start at 0 and index the table directly.
    return sideWords[value];
}

bool IsStorableText(const std::string& text) {
    return text.size() <= kMaxTextLength && text.find('"') == std::string::npos;
}
