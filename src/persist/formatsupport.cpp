#include "persist/formatsupport.h"

#include "persist/xmlreader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

CLineBuilder& CLineBuilder::Add(int value) {
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = '-';
    }
    return Add(p, static_cast<size_t>(end - p));
}

void CLineBuilder::Reserve(size_t count) {
    if (length + count <= capacity) {
        return;
    }
    size_t grown = capacity * 2;
    while (grown < length + count) {
        grown *= 2;
    }
    char* larger = new char[grown];
    std::memcpy(larger, data, length);
    if (data != local) {
        delete[] data;
    }
    data = larger;
    capacity = grown;
}

namespace {

bool SameNameIgnoringCase(const char* a, const char* b) {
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

void FindAttributes(const CXmlNode* node, const char* const* names, const char** values,
                    int count) {
    for (int j = 0; j < count; ++j) {
        values[j] = nullptr;
    }
    for (int i = 0; i < node->attrCount; ++i) {
        const char* name = node->attrNames[i];
        // The writer's order first: attribute i is usually names[i].
        if (i < count && values[i] == nullptr && SameNameIgnoringCase(name, names[i])) {
            values[i] = node->attrValues[i];
            continue;
        }
        for (int j = 0; j < count; ++j) {
            if (values[j] == nullptr && SameNameIgnoringCase(name, names[j])) {
                values[j] = node->attrValues[i];
                break;
            }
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
        if (value < LLONG_MAX / 10) {
            value = value * 10 + (*text - '0');
        }
    }
    return negative ? -value : value;
}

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
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(p, &end, 10);
        if (end == p) {
            return false;
        }
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
            return false;
        }
        values[read++] = static_cast<int>(value);
        p = end;
        while (*p == ' ') {
            ++p;
        }
        if (*p != ',') {
            break;
        }
    }
    return read == count && *p == ')';
}
