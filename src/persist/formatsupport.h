#pragma once

#include "persist/streams.h"

#include <cstddef>
#include <cstring>
#include <string>

struct CXmlNode;

// Builds one line of a text format in a local buffer with a fast integer formatter, then hands
// the line and its CR LF to the stream in one write. The formats' element lines are short; a line
// that outgrows the local buffer moves to the heap.
class CLineBuilder {
  public:
    CLineBuilder() = default;
    CLineBuilder(const CLineBuilder&) = delete;
    CLineBuilder& operator=(const CLineBuilder&) = delete;
    ~CLineBuilder() {
        if (data != local) {
            delete[] data;
        }
    }

    CLineBuilder& Add(const char* text, size_t count) {
        Reserve(count);
        std::memcpy(data + length, text, count);
        length += count;
        return *this;
    }
    CLineBuilder& Add(const char* text) { return Add(text, std::strlen(text)); }
    CLineBuilder& Add(const std::string& text) { return Add(text.data(), text.size()); }
    CLineBuilder& Add(int value);
    CLineBuilder& AddFlag(int flag) { return flag != 0 ? Add("true", 4) : Add("false", 5); }
    // Writes the line followed by CR LF; the stream's result.
    int WriteLine(COutputStream& out) {
        Add("\r\n", 2);
        int result = out.Write(data, length);
        length = 0;
        return result;
    }

  private:
    void Reserve(size_t count) {
        if (length + count > capacity) {
            Grow(count);
        }
    }
    void Grow(size_t count);

    char local[1024];
    char* data = local;
    size_t length = 0;
    size_t capacity = sizeof local;
};

// The value of each named attribute in one pass over the element's attributes: names match
// ignoring the case of ASCII letters and the first occurrence wins, as GetAttribute has it.
// values[i] is null when names[i] is absent. Names are best listed in the order the writer puts
// them: then each attribute is matched at the first try.
void FindAttributes(const CXmlNode* node, const char* const* names, const char** values, int count);

// Reads an integer as atoi does (leading white space, a sign, digits, the rest ignored; no
// digits give 0), but saturating instead of overflowing, so range checks can see big values.
long long ParseInteger(const char* text);

// A parenthesised list of exactly count integers, as GetIntTuple reads it; false also when a
// number does not fit in an int.
bool ParseIntTuple(const char* text, int* values, int count);
