#pragma once

#include "persist/streams.h"

#include <climits>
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
    CLineBuilder& Add(long long value) {
        return value >= INT_MIN && value <= INT_MAX ? Add(static_cast<int>(value)) : AddWide(value);
    }
    CLineBuilder& Add(char c) {
        Reserve(1);
        data[length++] = c;
        return *this;
    }
    CLineBuilder& AddFlag(int flag) { return flag != 0 ? Add("true", 4) : Add("false", 5); }
    CLineBuilder& EndLine() { return Add("\r\n", 2); }
    size_t Size() const { return length; }
    // Hands everything gathered to the stream in one write and starts again; the stream's result.
    int WriteTo(COutputStream& out) {
        int result = out.Write(data, length);
        length = 0;
        return result;
    }
    // Writes the line followed by CR LF; the stream's result.
    int WriteLine(COutputStream& out) { return EndLine().WriteTo(out); }

  private:
    void Reserve(size_t count) {
        if (length + count > capacity) {
            Grow(count);
        }
    }
    void Grow(size_t count);
    CLineBuilder& AddWide(long long value);

    char local[1024];
    char* data = local;
    size_t length = 0;
    size_t capacity = sizeof local;
};

// The value of each named attribute, for elements read one after another while their tree lives.
// Names match ignoring the case of ASCII letters and the first occurrence wins, as GetAttribute
// has it; values[i] is null when names[i] is absent. The reader stores a repeated attribute name
// once, so when an element's name at some position is the very string the previous element had
// there, it matches the same way without comparing text; other names are compared.
class CAttributeMatcher {
  public:
    CAttributeMatcher(const char* const* attributeNames, int attributeCount)
        : names(attributeNames), count(attributeCount) {}
    void Find(const CXmlNode* node, const char** values);

  private:
    static constexpr int remembered = 24;
    const char* const* names;
    int count;
    const char* seen[remembered] = {};
    signed char matched[remembered] = {};
};

class CComponentType;
class CComponent;
class CConnection;
class CConnectionPoint;
class CVertex;

// The element writers of the text forms, appending to a builder (the page writer gathers many
// elements before it writes).
void AppendComponent(CLineBuilder& text, const CComponent& component, bool journalForm);
void AppendConnectionPoint(CLineBuilder& text, const CConnectionPoint& pin, bool journalForm);
void AppendVertice(CLineBuilder& text, const CVertex& point, bool journalForm);
void AppendConnection(CLineBuilder& text, const CConnection& connection, bool journalForm);

// What the element readers carry from one element to the next while one tree is read: the
// matchers of the four elements and the last type found by name.
struct CReadCache {
    CReadCache();
    CAttributeMatcher component;
    CAttributeMatcher pin;
    CAttributeMatcher vertex;
    CAttributeMatcher connection;
    CComponentType* lastType = nullptr;
};

// Reads an integer as atoi does (leading white space, a sign, digits, the rest ignored; no
// digits give 0), but saturating instead of overflowing, so range checks can see big values.
long long ParseInteger(const char* text);

// A parenthesised list of exactly count integers, as GetIntTuple reads it; false also when a
// number does not fit in an int.
bool ParseIntTuple(const char* text, int* values, int count);
