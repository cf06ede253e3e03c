#pragma once

#include <string>
#include <vector>

class CComponentLibrary;

// Whether name holds text, ignoring the case of letters; an empty text matches every name.
bool NameMatches(const std::string& name, const std::string& text);
// The indexes of the library's types whose names hold text, in library order.
std::vector<int> FilterTypes(const CComponentLibrary& library, const std::string& text);
