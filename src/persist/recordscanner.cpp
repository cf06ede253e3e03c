#include "persist/recordscanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The character classes of the general reader.
enum : unsigned char { WHITE = 1, NAME = 2, NUMBER = 4, NAME_START = 8 };

struct Classes {
    unsigned char of[256] = {};
    constexpr Classes() {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool digit = c >= '0' && c <= '9';
            of[c] = static_cast<unsigned char>(
                (c == ' ' || c == '\t' || c == '\r' || c == '\n' ? WHITE : 0) |
                (letter || digit || c == '-' || c == ':' || c == '_' ? NAME : 0) |
                (digit || c == '.' || c == '-' || c == '+' ? NUMBER : 0) |
                (letter || c == '_' ? NAME_START : 0));
        }
    }
};

constexpr Classes classes;

inline bool Is(char c, unsigned char cls) {
    return (classes.of[static_cast<unsigned char>(c)] & cls) != 0;
}

inline char* Run(char* p, const char* end, unsigned char cls) {
    while (p < end && Is(*p, cls)) {
        ++p;
    }
    return p;
}

bool IsWhite(char c) {
    return Is(c, WHITE);
}

// The first eight bytes of a name, zero-padded, as one word.
uint64_t HeadOf(const std::string& text) {
    uint64_t head = 0;
    std::memcpy(&head, text.data(), std::min<size_t>(text.size(), 8));
    return head;
}

// Names are a few letters: compared a word at a time where the text goes on far enough, rather
// than by a call.
inline bool SameText(const std::string& known, uint64_t knownHead, const char* text, size_t length,
                     const char* end) {
    if (known.size() != length) {
        return false;
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (end - text >= 8) {
            uint64_t word;
            std::memcpy(&word, text, 8);
            if (length < 8) {
                word &= (uint64_t{1} << (8 * length)) - 1;
            }
            if (word != knownHead) {
                return false;
            }
            return length <= 8 || std::memcmp(known.data() + 8, text + 8, length - 8) == 0;
        }
    }
    return std::memcmp(known.data(), text, length) == 0;
}

// Deeper nesting than records ever have is left to the general reader.
constexpr int maxDepth = 16;

} // namespace

void CRecordScanner::Trim() {
    constexpr size_t keptBytes = size_t{1} << 20;
    constexpr size_t keptNames = 1000;
    elements.clear();
    if (copy.capacity() > keptBytes) {
        copy = std::string();
        nodes = std::vector<CXmlNode>();
        attributeNames.reset();
        attributeValues.reset();
        attributeCapacity = 0;
    }
    if (interned.size() > keptNames) {
        byText.clear();
        interned.clear();
    }
}

bool CRecordScanner::Fail() {
    elements.clear();
    return false;
}

CRecordScanner::Name* CRecordScanner::Intern(std::string_view text) {
    auto found = byText.find(text);
    if (found != byText.end()) {
        return found->second;
    }
    Name& name = interned.emplace_back();
    name.text.assign(text);
    name.head = HeadOf(name.text);
    byText.emplace(std::string_view(name.text), &name);
    return &name;
}

const CRecordScanner::Name* CRecordScanner::NameAt(Name* tag, size_t position,
                                                   std::string_view text) {
    const Name* name = Intern(text);
    if (position >= tag->namesAt.size()) {
        tag->namesAt.resize(position + 1);
    }
    tag->namesAt[position] = name;
    return name;
}

bool CRecordScanner::Scan(const char* text, size_t length) {
    elements.clear();
    // The general reader needs a byte after the last token of its input.
    if (length > 0 && text[length - 1] == '>') {
        return false;
    }
    copy.assign(text, length);
    char* p = copy.data();
    const char* end = p + length;
    // An element takes at least four bytes ("<a/>"), and so does an attribute (" a=b"): room
    // enough that the storage the nodes point into never moves while they are built. A scanner
    // kept for reuse makes it once.
    size_t bound = length / 4 + 1;
    size_t attributeBound = bound;
    nodes.clear();
    nodes.reserve(bound);
    if (attributeCapacity < attributeBound) {
        attributeCapacity = attributeBound;
        attributeNames = std::make_unique<const char*[]>(attributeBound);
        attributeValues = std::make_unique<const char*[]>(attributeBound);
    }
    size_t attributes = 0;

    CXmlNode** links[maxDepth + 1];
    Name* lastTags[maxDepth + 1] = {};
    CXmlNode* last = nullptr; // the last top-level element
    int depth = 0;
    for (;;) {
        p = Run(p, end, WHITE);
        if (p == end) {
            break;
        }
        if (*p != '<' || end - p < 2) {
            return Fail();
        }
        ++p;
        if (*p == '/') {
            // An end tag closes the open element, whatever its name, as in the general reader.
            p = Run(p + 1, end, NAME);
            if (depth == 0 || p == end || *p != '>') {
                return Fail();
            }
            ++p;
            --depth;
            continue;
        }
        if (!Is(*p, NAME_START)) {
            return Fail();
        }
        char* tagStart = p;
        p = Run(p, end, NAME);
        if (p == end || static_cast<size_t>(p - tagStart) > CXmlReader::maxTokenLength) {
            return Fail();
        }
        size_t tagLength = static_cast<size_t>(p - tagStart);
        // Siblings mostly repeat the tag of the one before.
        Name* tag = lastTags[depth];
        if (tag == nullptr || !SameText(tag->text, tag->head, tagStart, tagLength, end)) {
            tag = Intern(std::string_view(tagStart, tagLength));
            lastTags[depth] = tag;
        }
        const char** names = attributeNames.get() + attributes;
        const char** values = attributeValues.get() + attributes;
        size_t count = 0;
        bool open = false;
        bool closed = false;
        while (!closed) {
            // Between attributes: white space, or the end of the start tag.
            p = Run(p, end, WHITE);
            if (p == end) {
                return Fail();
            }
            if (*p == '>' || *p == '/') {
                if (*p == '/' && (end - p < 2 || p[1] != '>')) {
                    return Fail();
                }
                open = *p == '>';
                p += open ? 1 : 2;
                break;
            }
            if (!Is(*p, NAME_START) || count == static_cast<size_t>(CXmlReader::maxAttributes) ||
                attributes + count == attributeCapacity) {
                return Fail();
            }
            // Mostly the name the last element of this tag had here, followed by '=': the
            // whole run of name characters, as the general reader takes it.
            const Name* name = count < tag->namesAt.size() ? tag->namesAt[count] : nullptr;
            size_t expected = name != nullptr ? name->text.size() : 0;
            if (name != nullptr && static_cast<size_t>(end - p) > expected && p[expected] == '=' &&
                SameText(name->text, name->head, p, expected, end)) {
                p += expected;
            } else {
                char* nameStart = p;
                p = Run(p, end, NAME);
                size_t nameLength = static_cast<size_t>(p - nameStart);
                if (p == end || *p != '=' || nameLength > CXmlReader::maxTokenLength) {
                    return Fail();
                }
                name = NameAt(tag, count, std::string_view(nameStart, nameLength));
            }
            ++p;
            if (p == end) {
                return Fail();
            }
            char* value;
            if (*p == '"') {
                value = p + 1;
                auto* quote =
                    static_cast<char*>(std::memchr(value, '"', static_cast<size_t>(end - value)));
                if (quote == nullptr ||
                    static_cast<size_t>(quote - value) > CXmlReader::maxTokenLength) {
                    return Fail();
                }
                *quote = '\0';
                p = quote + 1;
            } else {
                value = p;
                if (Is(*p, NAME_START)) {
                    p = Run(p, end, NAME);
                } else if (Is(*p, NUMBER) && *p != '.') {
                    p = Run(p, end, NUMBER);
                } else {
                    return Fail();
                }
                // The value ends at white space or at the end of the tag; its terminator gives
                // way to the value's end.
                if (p == end || static_cast<size_t>(p - value) > CXmlReader::maxTokenLength) {
                    return Fail();
                }
                char terminator = *p;
                if (terminator == '/') {
                    if (end - p < 2 || p[1] != '>') {
                        return Fail();
                    }
                    closed = true;
                    *p = '\0';
                    p += 2;
                } else if (terminator == '>') {
                    closed = open = true;
                    *p = '\0';
                    ++p;
                } else if (IsWhite(terminator)) {
                    *p = '\0';
                    ++p;
                } else {
                    return Fail();
                }
            }
            names[count] = name->text.c_str();
            values[count] = value;
            ++count;
        }
        if (nodes.size() == bound || depth == maxDepth) {
            return Fail();
        }
        CXmlNode* node = &nodes.emplace_back();
        node->tag = tag->text.c_str();
        node->attrCount = static_cast<int>(count);
        if (count > 0) {
            node->attrNames = names;
            node->attrValues = values;
            attributes += count;
        }
        if (depth == 0) {
            if (last != nullptr) {
                last->next = node;
            }
            last = node;
            elements.push_back(node);
        } else {
            *links[depth] = node;
            links[depth] = &node->next;
        }
        if (open) {
            ++depth;
            links[depth] = &node->firstChild;
        }
    }
    if (depth != 0) {
        return Fail();
    }
    return true;
}
