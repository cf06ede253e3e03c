#pragma once

#include <string>

// The enumerated fields of components, with the words the files and dialogs use for them.
enum HAlign { HALIGN_LEFT = 1, HALIGN_RIGHT = 2, HALIGN_CENTER = 3 };
enum VAlign { VALIGN_TOP = 1, VALIGN_BOTTOM = 2, VALIGN_CENTER = 3 };
enum Side { SIDE_TOP = 0, SIDE_LEFT = 1, SIDE_BOTTOM = 2, SIDE_RIGHT = 3 };

// Exact, case-sensitive matches; an unknown word is an internal fault here. Outside input goes
// through the Try forms, which say whether the word is known.
HAlign HAlignFromText(const char* text);
VAlign VAlignFromText(const char* text);
Side SideFromText(const char* text);
bool TryHAlignFromText(const char* text, HAlign& value);
bool TryVAlignFromText(const char* text, VAlign& value);
bool TrySideFromText(const char* text, Side& value);

const char* HAlignToText(int value);
const char* VAlignToText(int value);
const char* SideToText(int value);

// The longest text the text forms hold: a quoted value is one token of the XML reader.
inline constexpr size_t kMaxTextLength = 32767;

// Texts are stored between double quotes without any escape, so a text holding one cannot be
// written, nor one longer than kMaxTextLength. Entry points refuse such texts; the model's
// setters take this as a precondition.
bool IsStorableText(const std::string& text);
