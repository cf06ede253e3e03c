#include "circuit/spicevalue.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The SPICE multiplier of a letter of the notation; null when the letter is none. "R" marks
// the decimal point of a value in ohms and multiplies by one.
const char* Multiplier(char c) {
    switch (c) {
    case 'T':
        return "T";
    case 'G':
        return "G";
    case 'M':
        return "Meg";
    case 'k':
    case 'K':
        return "k";
    case 'm':
        return "m";
    case 'u':
    case '\xB5': // the micro sign of Windows-1252
        return "u";
    case 'n':
        return "n";
    case 'p':
        return "p";
    case 'f':
        return "f";
    case 'R':
    case 'r':
        return "";
    default:
        return nullptr;
    }
}

size_t SkipDigits(const std::string& text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

std::string ToSpiceValue(const std::string& value) {
    size_t at = SkipDigits(value, 0);
    if (at == 0) {
        return value;
    }
    std::string number = value.substr(0, at);
    std::string multiplier;
    bool hasFraction = false;
    if (at < value.size() && (value[at] == '.' || value[at] == ',')) {
        size_t end = SkipDigits(value, at + 1);
        if (end == at + 1) {
            return value;
        }
        number += '.';
        number.append(value, at + 1, end - at - 1);
        hasFraction = true;
        at = end;
    }
    if (!hasFraction && at < value.size() && Multiplier(value[at]) != nullptr &&
        at + 1 < value.size() && IsDigit(value[at + 1])) {
        // Resistor notation: the letter stands for the decimal point.
        size_t end = SkipDigits(value, at + 1);
        multiplier = Multiplier(value[at]);
        number += '.';
        number.append(value, at + 1, end - at - 1);
        at = end;
    } else {
        while (at < value.size() && value[at] == ' ') {
            ++at;
        }
        if (value.compare(at, 3, "Meg") == 0 || value.compare(at, 3, "meg") == 0 ||
            value.compare(at, 3, "MEG") == 0) {
            multiplier = "Meg";
            at += 3;
        } else if (at < value.size() && Multiplier(value[at]) != nullptr) {
            multiplier = Multiplier(value[at]);
            ++at;
        }
    }
    // What follows can only be a unit.
    for (size_t i = at; i < value.size(); ++i) {
        if (!IsLetter(value[i])) {
            return value;
        }
    }
    return number + multiplier;
}
