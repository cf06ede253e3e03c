/*
 * Writes and parses the small pieces of the text formats. CLineBuilder turns integers into digits
 * two at a time from a table of digit pairs, and grows from its member buffer to the heap when a
 * line outgrows it. CAttributeMatcher gives each wanted attribute name its value on an element,
 * and remembers, position by position, which name the previous element's attribute string matched.
 * ParseInteger and ParseIntTuple read numbers from attribute text without ever overflowing.
 */
#include "persist/formatsupport.h"

#include "persist/xmlreader.h"

#include <climits>
#include <cstdio>

namespace {

// Holds every number from 0 to 99 as two characters, so the digits of v start at offset 2 * v.
const char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                          "34353637383940414243444546474849505152535455565758596061626364656667"
                          "6869707172737475767778798081828384858687888990919293949596979899";

// One or two digits of a number below 100, without a leading zero.
char* PutSmall(char* out, unsigned value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    std::memcpy(out, digitPairs + 2 * value, 2);
    return out + 2;
}

// Two digits of a number below 100, with a leading zero.
char* PutPair(char* out, unsigned value) {
    std::memcpy(out, digitPairs + 2 * value, 2);
    return out + 2;
}

} // namespace

// The files are made of small numbers (coordinates, ids): those below a million take a short path.
CLineBuilder& CLineBuilder::Add(int value) {
    // Eleven bytes cover a '-' and the ten digits of the largest magnitude.
    Reserve(11);
    char* out = data + length;
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        *out++ = '-';
        // Negating in unsigned arithmetic also handles INT_MIN, whose magnitude 2147483648 does
        // not fit in an int.
        magnitude = 0u - magnitude;
    }
    if (magnitude < 100) {
        out = PutSmall(out, magnitude);
    } else if (magnitude < 10000) {
        out = PutPair(PutSmall(out, magnitude / 100), magnitude % 100);
    } else if (magnitude < 1000000) {
        // For example, 12345 gives "1", then the pair 23, then the pair 45.
        out = PutPair(PutPair(PutSmall(out, magnitude / 10000), magnitude / 100 % 100),
                      magnitude % 100);
    } else {
        // The digits are made two at a time from the last, then moved into place.
        char digits[10];
        char* p = digits + sizeof digits;
        // For example, 1234567 fills the buffer from the end with 67, then 45, then 23, and the
        // last digit 1 goes in front, so count is 7.
        while (magnitude >= 100) {
            p -= 2;
            std::memcpy(p, digitPairs + 2 * (magnitude % 100), 2);
            magnitude /= 100;
        }
        if (magnitude >= 10) {
            p -= 2;
            std::memcpy(p, digitPairs + 2 * magnitude, 2);
        } else {
            *--p = static_cast<char>('0' + magnitude);
        }
        size_t count = static_cast<size_t>(digits + sizeof digits - p);
        std::memcpy(out, p, count);
        out += count;
    }
    length = static_cast<size_t>(out - data);
    return *this;
}

CLineBuilder& CLineBuilder::AddWide(long long value) {
    char digits[24];
    // The result of snprintf is the number of digits, at most 20 here, so the buffer of 24 holds
    // them all.
    int count = std::snprintf(digits, sizeof digits, "%lld", value);
    return Add(digits, static_cast<size_t>(count));
}

void CLineBuilder::Grow(size_t count) {
    size_t grown = capacity * 2;
    // Doubling repeats until the new data fits: with capacity 1024, length 1000 and count 100, the
    // buffer becomes 2048.
    while (grown < length + count) {
        grown *= 2;
    }
    char* larger = new char[grown];
    std::memcpy(larger, data, length);
    // The local buffer is a member and is never freed; only an earlier heap buffer is deleted.
    if (data != local) {
        delete[] data;
    }
    data = larger;
    capacity = grown;
}

namespace {

bool SameNameIgnoringCase(const char* a, const char* b) {
    // Names are nearly always written exactly as the writer spells them.
    while (*a == *b) {
        if (*a == 0) {
            return true;
        }
        ++a;
        ++b;
    }
    // Starts at the first differing character, because the prefix already matched exactly. Only
    // ASCII letters are folded.
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
        if (x == 0) {
            return true;
        }
    }
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

void CAttributeMatcher::Find(const CXmlNode* node, const char** values) {
    for (int j = 0; j < count; ++j) {
        values[j] = nullptr;
    }
    for (int i = 0; i < node->attrCount; ++i) {
        const char* name = node->attrNames[i];
        int j = -1;
        // This compares pointers, not text. A remembered -1 means the name matched nothing the
        // last time it was seen.
        if (i < remembered && seen[i] == name) {
            j = matched[i];
        } else {
            for (int k = 0; k < count; ++k) {
                // The search starts at names[i % count], so attributes written in the same order
                // as names match on the first comparison.
                if (SameNameIgnoringCase(name, names[(k + i) % count])) {
                    j = (k + i) % count;
                    break;
                }
            }
            if (i < remembered) {
                seen[i] = name;
                matched[i] = static_cast<signed char>(j);
            }
        }
        // A later attribute with the same name leaves the first value in place.
        if (j >= 0 && values[j] == nullptr) {
            values[j] = node->attrValues[i];
        }
    }
}

long long ParseInteger(const char* text) {
    while (IsSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Once value reaches LLONG_MAX / 10, further digits are dropped, so a long run of digits
        // stays large and positive rather than wrapping.
        if (value < LLONG_MAX / 10) {
            value = value * 10 + (*text - '0');
        }
    }
    return negative ? -value : value;
}

namespace {

// One integer as strtol reads it (leading white space, a sign, digits); false when there are no
// digits or the number does not fit in an int.
bool ParseTupleNumber(const char*& p, int& value) {
    const char* q = p;
    while (IsSpace(*q)) {
        ++q;
    }
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (*q < '0' || *q > '9') {
        return false;
    }
    long long magnitude = 0;
    bool overflow = false;
    for (; *q >= '0' && *q <= '9'; ++q) {
        magnitude = magnitude * 10 + (*q - '0');
        // The magnitude stops at 2147483648, which is just enough for "-2147483648" to give
        // INT_MIN. Anything larger is marked as overflow.
        if (magnitude > 2147483648LL) {
            overflow = true;
            magnitude = 2147483648LL;
        }
    }
    long long number = negative ? -magnitude : magnitude;
    if (overflow || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    value = static_cast<int>(number);
    // The caller's position moves on only when a number was read.
    p = q;
    return true;
}

} // namespace

bool ParseIntTuple(const char* text, int* values, int count) {
    if (text == nullptr) {
        return false;
    }
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    if (*p != '(') {
        return false;
    }
    int read = 0;
    while (read < count) {
        ++p; // over '(' or ','
        while (*p == ' ') {
            ++p;
        }
        if (!ParseTupleNumber(p, values[read])) {
            return false;
        }
        ++read;
        while (*p == ' ') {
            ++p;
        }
        // Without a comma the list ends here. A comma after the count-th number leaves *p at ','
        // and the result is false.
        if (*p != ',') {
            break;
        }
    }
    // For example, "(3, -4)" with count 2 gives true, while "(3)" stops with read 1 and gives
    // false.
    return read == count && *p == ')';
}
