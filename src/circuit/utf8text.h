#pragma once

#include <string>

// The document's Windows-1252 bytes as UTF-8, the encoding the netlist and bill-of-materials
// readers expect. ASCII passes unchanged; every other byte becomes its character's sequence
// (the five bytes the code page leaves unassigned become the C1 controls of the same value).
std::string Cp1252ToUtf8(const std::string& text);
