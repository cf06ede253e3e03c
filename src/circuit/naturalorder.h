#pragma once

#include <string>

// Natural order of references: runs of digits compare as numbers and letters without regard
// to case, so R2 comes before R10 and r3 before R4. Texts equal in that sense fall back to
// byte order, so the order is total.
bool NaturalLess(const std::string& a, const std::string& b);
