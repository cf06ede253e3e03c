#include "persist/xmlreader.h"

#include "model/check.h"
#include "model/enums.h"
#include "model/largeblock.h"
#include "model/messages.h"
#include "persist/streams.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The ring is followed by a copy of its first bytes, long enough to hold any token, so a token
// that wraps round the end of the ring can still be scanned as one run of memory.
// What the model lets a text hold is what one quoted value of the reader holds.
static_assert(kMaxTextLength == static_cast<size_t>(CXmlReader::maxTokenLength));
constexpr size_t mirrorSize = CXmlReader::maxTokenLength + 64;

enum CharClass : unsigned char {
    CLASS_WHITE = 1,
    CLASS_NAME = 2,   // letters, digits, '-', ':', '_'
    CLASS_NUMBER = 4, // digits, '.', '-', '+'
    CLASS_NAME_START = 8,
};

struct CharTable {
    unsigned char classes[256] = {};
    constexpr CharTable() {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool digit = c >= '0' && c <= '9';
            unsigned char bits = 0;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                bits |= CLASS_WHITE;
            }
            if (letter || digit || c == '-' || c == ':' || c == '_') {
                bits |= CLASS_NAME;
            }
            if (digit || c == '.' || c == '-' || c == '+') {
                bits |= CLASS_NUMBER;
            }
            if (letter || c == '_') {
                bits |= CLASS_NAME_START;
            }
            classes[c] = bits;
        }
    }
};

constexpr CharTable charTable;

inline bool Is(char c, CharClass cls) {
    return (charTable.classes[static_cast<unsigned char>(c)] & cls) != 0;
}

// Length of the run of characters of one class at the start of text, at most length.
inline size_t RunLength(const char* text, size_t length, CharClass cls) {
    size_t i = 0;
    while (i < length && Is(text[i], cls)) {
        ++i;
    }
    return i;
}

// The first '"' or '\n' in [from, end), or end. Eight bytes are looked at in one step: the
// classic test for a zero byte, applied to the word with each wanted byte cancelled out, marks
// the first one exactly.
const char* FindQuoteOrLineBreak(const char* from, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        constexpr uint64_t highs = 0x8080808080808080u;
        while (end - from >= 8) {
            uint64_t word;
            std::memcpy(&word, from, sizeof word);
            uint64_t quotes = word ^ (ones * '"');
            uint64_t breaks = word ^ (ones * '\n');
            uint64_t found =
                ((quotes - ones) & ~quotes & highs) | ((breaks - ones) & ~breaks & highs);
            if (found != 0) {
                return from + std::countr_zero(found) / 8;
            }
            from += 8;
        }
    }
    while (from < end && *from != '"' && *from != '\n') {
        ++from;
    }
    return from;
}

const char* const messageIoError = "IO file read error";
const char* const messageNotTerminated = "XML not terminated";
const char* const messageTokenTooLong = "Token too long";

} // namespace

// Bump allocator for one parse's tree: nodes, attribute arrays and strings. Blocks grow
// geometrically so a small journal record costs little and a large document few allocations.
class CXmlReader::Arena {
  public:
    Arena() = default;
    ~Arena() { Release(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* Allocate(size_t size, size_t alignment) {
        size_t offset = (used + alignment - 1) & ~(alignment - 1);
        if (block == nullptr || offset + size > capacity) {
            NewBlock(size + alignment);
            offset = (used + alignment - 1) & ~(alignment - 1);
        }
        used = offset + size;
        return block->bytes + offset;
    }

    const char* CopyString(const char* text, size_t length) {
        char* copy = static_cast<char*>(Allocate(length + 1, 1));
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        return copy;
    }

    void Release() {
        FreeChain(block);
        FreeChain(spare);
        block = spare = nullptr;
        used = capacity = 0;
        nextSize = firstBlockSize;
    }

    // A place in the arena that a later ReleaseTo returns to.
    struct Mark {
        void* block;
        size_t used;
    };
    Mark GetMark() const { return {block, used}; }

    // Gives back everything allocated since the mark. The blocks are kept and handed out again,
    // so a reader that hands each finished element to its caller reuses warm memory.
    void ReleaseTo(Mark mark) {
        while (block != mark.block) {
            Block* previous = block->previous;
            block->previous = spare;
            spare = block;
            block = previous;
        }
        used = mark.used;
        capacity = block != nullptr ? block->capacity : 0;
    }

  private:
    struct Block {
        Block* previous;
        size_t capacity;
        alignas(alignof(std::max_align_t)) char bytes[1];
    };
    static constexpr size_t firstBlockSize = 8192;
    static constexpr size_t largestBlockSize = size_t{8} << 20;

    static void FreeChain(Block* chain) {
        while (chain != nullptr) {
            Block* previous = chain->previous;
            FreeLargeBlock(chain, offsetof(Block, bytes) + chain->capacity);
            chain = previous;
        }
    }

    void NewBlock(size_t atLeast) {
        Block** link = &spare;
        while (*link != nullptr && (*link)->capacity < atLeast) {
            link = &(*link)->previous;
        }
        Block* fresh = *link;
        if (fresh != nullptr) {
            *link = fresh->previous;
        } else {
            // Whole blocks of a power of two, header included, fill the pages they are given.
            size_t size = std::max(nextSize, offsetof(Block, bytes) + atLeast);
            fresh = static_cast<Block*>(AllocateLargeBlock(size));
            fresh->capacity = size - offsetof(Block, bytes);
            nextSize = std::min(nextSize * 2, largestBlockSize);
        }
        fresh->previous = block;
        block = fresh;
        used = 0;
        capacity = fresh->capacity;
    }

    Block* block = nullptr;
    Block* spare = nullptr; // released blocks, ready to be used again
    size_t used = 0;
    size_t capacity = 0;
    size_t nextSize = firstBlockSize;
};

CXmlReader::CXmlReader()
    : ringBytes(new char[ringSize + mirrorSize]), ring(ringBytes.get()),
      arena(std::make_unique<Arena>()), nameArena(std::make_unique<Arena>()) {
    scanMessage[0] = '\0';
    message[0] = '\0';
}

CXmlReader::~CXmlReader() = default;

void CXmlReader::SetElementHandler(int depth, ElementHandler elementHandler) {
    ORV_CHECK(depth >= 0 && depth < maxDepth, "ERR1067");
    if (handlers.size() <= static_cast<size_t>(depth)) {
        handlers.resize(static_cast<size_t>(depth) + 1);
    }
    handlers[static_cast<size_t>(depth)] = std::move(elementHandler);
}

void CXmlReader::Clear() {
    root = nullptr;
    arena->Release();
    nameArena->Release();
    namesBytes = 0;
    namesSpilled = false;
    openElements.clear();
}

int CXmlReader::Parse(CInputStream& stream) {
    line = 1;
    scanMessage[0] = '\0';
    message[0] = '\0';
    readPos = writePos = 0;
    viewEnd = 0;
    rememberedTags.clear();
    rememberedNames.clear();
    streamEnded = false;
    deliveredTotal = 0;
    skipping = false;
    Clear();
    openElements.assign(static_cast<size_t>(baseDepth), nullptr);
    input = &stream;
    bool parsed = ParseElements(&root, baseDepth);
    input = nullptr;
    return parsed ? 1 : 0;
}

size_t CXmlReader::Buffered() const {
    return writePos >= readPos ? writePos - readPos : ringSize - (readPos - writePos);
}

// Unread bytes that can be read as one run from the read position, counting the mirror.
size_t CXmlReader::ContiguousBuffered() const {
    return viewEnd - readPos;
}

// Where the run of unread bytes that can be read in one piece ends, counting the mirror.
void CXmlReader::UpdateView() {
    viewEnd = writePos >= readPos ? writePos : ringSize + std::min(writePos, mirrorSize);
}

void CXmlReader::Consume(size_t count) {
    readPos += count;
    if (readPos >= ringSize) {
        readPos -= ringSize;
        UpdateView();
    }
}

void CXmlReader::MirrorWrappedBytes() {
    if (writePos < readPos) {
        std::memcpy(ring + ringSize, ring, std::min(writePos, mirrorSize));
    }
}

// Tops the ring up from the stream: the number of bytes delivered, 0 when nothing more can be
// read, -1 on a read error.
int CXmlReader::Fill() {
    size_t freeSpace = readPos > writePos ? readPos - writePos : ringSize - (writePos - readPos);
    if (freeSpace <= 1 || streamEnded) {
        return 0;
    }
    size_t request = freeSpace - 1;
    size_t delivered = 0;
    if (readPos > writePos) {
        int got = input->Read(ring + writePos, static_cast<int>(request));
        if (got < 0) {
            return -1;
        }
        writePos += static_cast<size_t>(got);
        delivered = static_cast<size_t>(got);
    } else {
        size_t first = std::min(request, ringSize - writePos);
        int got = input->Read(ring + writePos, static_cast<int>(first));
        if (got < 0) {
            return -1;
        }
        writePos += static_cast<size_t>(got);
        if (writePos == ringSize) {
            writePos = 0;
        }
        delivered = static_cast<size_t>(got);
        if (static_cast<size_t>(got) == first && request > first) {
            ORV_CHECK(writePos == 0, "ERR1054");
            int more = input->Read(ring, static_cast<int>(request - first));
            if (more < 0) {
                return -1;
            }
            writePos += static_cast<size_t>(more);
            delivered += static_cast<size_t>(more);
        }
    }
    if (delivered == 0) {
        streamEnded = true;
    }
    deliveredTotal += static_cast<long long>(delivered);
    MirrorWrappedBytes();
    UpdateView();
    return static_cast<int>(delivered);
}

CXmlReader::Token CXmlReader::Fail(const char* text) {
    std::snprintf(scanMessage, sizeof scanMessage, "%s", text);
    return {TOKEN_ERROR, nullptr, 0};
}

size_t CXmlReader::CountLines(const char* from, size_t length) {
    size_t count = 0;
    const char* end = from + length;
    while ((from = static_cast<const char*>(std::memchr(from, '\n', end - from))) != nullptr) {
        ++count;
        ++from;
    }
    return count;
}

CXmlReader::Token CXmlReader::Make(XmlToken kind, const char* text, size_t length,
                                   size_t consumed) {
    Consume(consumed);
    return {kind, text, length};
}

bool CXmlReader::SkipWhiteSpace() {
    for (;;) {
        const char* p = ring + readPos;
        size_t view = ContiguousBuffered();
        size_t i = 0;
        while (i < view && Is(p[i], CLASS_WHITE)) {
            line += p[i] == '\n';
            ++i;
        }
        Consume(i);
        if (i < view) {
            return true;
        }
        if (Buffered() > 0) {
            continue; // the run went on past the mirror: look at the next stretch
        }
        int got = Fill();
        if (got < 0) {
            Fail(messageIoError);
            return false;
        }
        if (got == 0) {
            return false;
        }
    }
}

CXmlReader::Token CXmlReader::NextToken(bool inTag) {
    if (ContiguousBuffered() < refillBelow && Buffered() < refillBelow && Fill() < 0) {
        return Fail(messageIoError);
    }
    bool atToken = ContiguousBuffered() > 0 && !Is(ring[readPos], CLASS_WHITE);
    if (!atToken && !SkipWhiteSpace()) {
        if (scanMessage[0] != '\0') {
            return {TOKEN_ERROR, nullptr, 0};
        }
        return {TOKEN_END, nullptr, 0};
    }
    // A token is scanned over the buffered bytes. When it runs to their end while the input
    // goes on, the ring is topped up and the token scanned again, so where a token falls in the
    // input never decides whether it can be read; only the true end of the input does.
    noMoreInput = false;
    for (;;) {
        Token token = inTag ? ScanInTag() : ScanMarkup();
        if (token.kind != needMore) {
            return token;
        }
        int got = Fill();
        if (got < 0) {
            return Fail(messageIoError);
        }
        if (got == 0) {
            noMoreInput = true;
        }
    }
}

CXmlReader::Token CXmlReader::RanOut(const char* text) {
    if (ContiguousBuffered() < Buffered()) {
        return Fail(
            messageTokenTooLong); // only a token longer than the limit reaches the mirror's end
    }
    if (noMoreInput) {
        return Fail(text);
    }
    return {needMore, nullptr, 0};
}

// Between elements: a text, a comment, a start tag, an end tag or a processing instruction.
CXmlReader::Token CXmlReader::ScanMarkup() {
    const char* p = ring + readPos;
    size_t view = ContiguousBuffered();
    if (p[0] != '<') {
        // A '>' in text is taken as part of the text; only '<' ends it.
        constexpr size_t limit = maxTokenLength + 1;
        const void* found = std::memchr(p, '<', std::min(view, limit));
        if (found == nullptr) {
            return view >= limit ? Fail(messageTokenTooLong) : RanOut("Text too long");
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(found) - p);
        line += static_cast<int>(CountLines(p, length));
        return Make(TOKEN_TEXT, p, length, length);
    }
    if (view < 2) {
        return RanOut(messageNotTerminated);
    }
    const char second = p[1];
    if (second == '!') {
        const char* badStart = "Comment should start with <--";
        if ((view >= 3 && p[2] != '-') || (view >= 4 && p[3] != '-')) {
            return Fail(badStart);
        }
        if (view < 4) {
            return RanOut(badStart);
        }
        // The comment ends at the first '>' after two dashes, counting from the second dash of
        // its opening, so "<!--->" is complete and "<!-->" is not.
        constexpr size_t limit = maxTokenLength;
        size_t end = std::min(view, limit);
        int dashes = 0;
        size_t i = 3;
        for (; i < end; ++i) {
            char c = p[i];
            if (c == '-') {
                ++dashes;
            } else if (c == '>' && dashes >= 2) {
                break;
            } else {
                dashes = 0;
            }
        }
        if (i == end) {
            return view >= limit ? Fail(messageTokenTooLong) : RanOut("Comment line too long");
        }
        size_t length = i + 1;
        if (view <= length) {
            return RanOut(messageNotTerminated);
        }
        line += static_cast<int>(CountLines(p, length));
        return Make(TOKEN_COMMENT, p, length, length);
    }
    if (second == '/') {
        if (view == 2) {
            return RanOut(messageNotTerminated);
        }
        constexpr size_t limit = maxTokenLength - 1; // the text is '/', the name and '>'
        size_t run = RunLength(p + 2, std::min(view - 2, limit), CLASS_NAME);
        if (run == limit) {
            return Fail(messageTokenTooLong);
        }
        if (2 + run == view) {
            return RanOut("tag too long");
        }
        if (p[2 + run] != '>') {
            return Fail("</tag expected > found something else");
        }
        size_t consumed = 3 + run;
        if (view <= consumed) {
            return RanOut(messageNotTerminated);
        }
        return Make(TOKEN_TAG, p + 1, run + 2, consumed);
    }
    if (second == '?') {
        if (view == 2) {
            return RanOut(messageNotTerminated);
        }
        constexpr size_t limit = maxTokenLength; // the text is '?' and the name
        size_t run = RunLength(p + 2, std::min(view - 2, limit), CLASS_NAME);
        if (run == limit) {
            return Fail(messageTokenTooLong);
        }
        if (2 + run == view) {
            return RanOut("tag too long");
        }
        return Make(TOKEN_TAG, p + 1, run + 1, 2 + run);
    }
    constexpr size_t limit = maxTokenLength + 1;
    size_t run = RunLength(p + 1, std::min(view - 1, limit), CLASS_NAME);
    if (run == limit) {
        return Fail(messageTokenTooLong);
    }
    if (1 + run == view) {
        return RanOut("tag too long");
    }
    return Make(TOKEN_TAG, p + 1, run, 1 + run);
}

// Inside a start tag: names, numbers, quoted values, '=', and the tag's end.
CXmlReader::Token CXmlReader::ScanInTag() {
    const char* p = ring + readPos;
    size_t view = ContiguousBuffered();
    const char first = p[0];
    switch (first) {
    case '"': {
        if (view < 2) {
            return RanOut(messageNotTerminated);
        }
        constexpr size_t limit = maxTokenLength + 1; // content plus the closing quote
        const void* found = std::memchr(p + 1, '"', std::min(view - 1, limit));
        if (found == nullptr) {
            return view - 1 >= limit ? Fail(messageTokenTooLong) : RanOut("String too long");
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(found) - (p + 1));
        size_t consumed = length + 2;
        if (view <= consumed) {
            return RanOut(messageNotTerminated);
        }
        line += static_cast<int>(CountLines(p + 1, length));
        return Make(TOKEN_WORD, p + 1, length, consumed);
    }
    case '/':
    case '?':
        if (view < 2) {
            return RanOut(messageNotTerminated);
        }
        if (p[1] != '>') {
            return Fail(first == '/' ? "Slash / character should be followed by > as />"
                                     : "Slash ? character should be followed by > as ?>");
        }
        if (view < 3) {
            return RanOut(messageNotTerminated);
        }
        return Make(TOKEN_TAG_END, p, 2, 2);
    case '>':
    case '=':
        if (view < 2) {
            return RanOut(messageNotTerminated);
        }
        return Make(first == '>' ? TOKEN_TAG_END : TOKEN_EQUALS, p, 1, 1);
    default:
        break;
    }
    CharClass runClass;
    if (Is(first, CLASS_NAME_START)) {
        runClass = CLASS_NAME;
    } else if (first == '-' || first == '+' || (first >= '0' && first <= '9')) {
        runClass = CLASS_NUMBER;
    } else {
        return Fail("not a valid xml");
    }
    constexpr size_t limit = maxTokenLength + 1;
    size_t run = RunLength(p, std::min(view, limit), runClass);
    if (run == limit) {
        return Fail(messageTokenTooLong);
    }
    if (run == view) {
        return RanOut("tag too long");
    }
    return Make(TOKEN_WORD, p, run, run);
}

// The common case of an attribute, ` name="value"` or ` name=value` lying wholly in the
// buffered bytes, read in one step. It gives exactly the three tokens the general scanner would;
// anything else (line breaks, spaces around '=', a value at the end of the buffered bytes, limits)
// is left to it, and nothing is consumed then. Siblings mostly repeat their attribute names in
// order: when the name is the one expected at this position (nameExpected), it is recognised
// in place, without scanning it and storing it again.
bool CXmlReader::TryWholeAttribute(const RememberedString& expected, Token& name, Token& value,
                                   bool& nameExpected) {
    size_t view = ContiguousBuffered();
    if (view < refillBelow) {
        return false;
    }
    const char* p = ring + readPos;
    const char* end = p + view;
    const char* s = p;
    while (s < end && (*s == ' ' || *s == '\t')) {
        ++s;
    }
    const char* nameStart = s;
    // A name followed by '=' is the whole run of name characters the scanner would take.
    nameExpected = expected.isName && static_cast<size_t>(end - s) > expected.length &&
                   s[expected.length] == '=' && std::memcmp(s, expected.text, expected.length) == 0;
    if (nameExpected) {
        s += expected.length;
    } else {
        if (s == end || !Is(*s, CLASS_NAME_START)) {
            return false;
        }
        while (s < end && Is(*s, CLASS_NAME)) {
            ++s;
        }
    }
    if (s + 1 >= end || *s != '=') {
        return false;
    }
    size_t nameLength = static_cast<size_t>(s - nameStart);
    ++s;
    const char* valueStart;
    size_t valueLength;
    if (*s == '"') {
        valueStart = s + 1;
        // Values are short: one pass finds the closing quote and any line break on the way,
        // which the general scanner counts.
        const char* q = FindQuoteOrLineBreak(valueStart, end);
        if (q == end || *q == '\n') {
            return false;
        }
        valueLength = static_cast<size_t>(q - valueStart);
        s = q + 1;
    } else {
        CharClass runClass;
        if (Is(*s, CLASS_NAME_START)) {
            runClass = CLASS_NAME;
        } else if (*s == '-' || *s == '+' || (*s >= '0' && *s <= '9')) {
            runClass = CLASS_NUMBER;
        } else {
            return false;
        }
        valueStart = s;
        while (s < end && Is(*s, runClass)) {
            ++s;
        }
        valueLength = static_cast<size_t>(s - valueStart);
    }
    if (s >= end || nameLength > maxTokenLength || valueLength > maxTokenLength) {
        return false;
    }
    name = {TOKEN_WORD, nameStart, nameLength};
    value = {TOKEN_WORD, valueStart, valueLength};
    Consume(static_cast<size_t>(s - p));
    return true;
}

// The common case between elements: white space, then the start of an element with the tag its
// previous sibling had, all in the buffered bytes. Consumes up to the end of the tag's name and
// gives what the general scanner would; anything else is left to it, and nothing is consumed.
bool CXmlReader::TryExpectedTag(const RememberedString& expected) {
    size_t view = ContiguousBuffered();
    if (view < refillBelow || !expected.isName || expected.length >= maxTokenLength) {
        return false;
    }
    const char* p = ring + readPos;
    const char* end = p + view;
    const char* s = p;
    int lines = 0;
    while (s < end && Is(*s, CLASS_WHITE)) {
        lines += *s == '\n';
        ++s;
    }
    const char* nameEnd = s + 1 + expected.length;
    if (nameEnd >= end || *s != '<' || Is(*nameEnd, CLASS_NAME) ||
        std::memcmp(s + 1, expected.text, expected.length) != 0) {
        return false;
    }
    line += lines;
    Consume(static_cast<size_t>(nameEnd - p));
    return true;
}

// Sibling elements mostly repeat their tag and their attribute names in the same order: such a
// string is stored once per parse and shared, which saves both the copy and the memory.
const char* CXmlReader::Intern(RememberedString& slot, const char* text, size_t length) {
    if (slot.text != nullptr && slot.length == length &&
        std::memcmp(slot.text, text, length) == 0) {
        return slot.text;
    }
    slot.lasting = namesBytes + length + 1 <= namesLimit;
    if (slot.lasting) {
        namesBytes += length + 1;
    } else {
        namesSpilled = true;
    }
    slot.text = (slot.lasting ? nameArena : arena)->CopyString(text, length);
    slot.length = length;
    slot.isName = length > 0 && Is(text[0], CLASS_NAME_START) &&
                  RunLength(text, length, CLASS_NAME) == length;
    return slot.text;
}

// After an element at depth was dropped: the names it alone held are gone with its memory.
void CXmlReader::ForgetDroppedNames(int depth) {
    if (!namesSpilled) {
        return; // every name lives in the names arena
    }
    for (size_t d = static_cast<size_t>(depth); d < rememberedTags.size(); ++d) {
        if (!rememberedTags[d].lasting) {
            rememberedTags[d] = RememberedString();
        }
        for (RememberedString& slot : rememberedNames[d]) {
            if (!slot.lasting) {
                slot = RememberedString();
            }
        }
    }
}

void CXmlReader::Report(const char* text) {
    std::snprintf(message, sizeof message, "%s", text);
    ShowMessage(FormatText("Error %s line %d", message, line));
}

// Parses one level of siblings into the list that starts at *link. A failing level reports
// its message once; the levels around it fail quietly.
bool CXmlReader::ParseElements(CXmlNode** link, int depth) {
    for (;;) {
        bool tagExpected = rememberedTags.size() > static_cast<size_t>(depth) &&
                           TryExpectedTag(rememberedTags[static_cast<size_t>(depth)]);
        Token token = tagExpected
                          ? Token{TOKEN_TAG, rememberedTags[static_cast<size_t>(depth)].text,
                                  rememberedTags[static_cast<size_t>(depth)].length}
                          : NextToken(false);
        switch (token.kind) {
        case TOKEN_ERROR:
            Report(scanMessage);
            return false;
        case TOKEN_END:
            return true;
        case TOKEN_TAG:
            break;
        default:
            continue; // comments and text are dropped
        }
        if (token.length > 0 && token.text[0] == '/') {
            return true; // an end tag closes this level, whatever its name
        }
        if (depth == 0) {
            skipping = rootOnly && root != nullptr;
        }
        const ElementHandler* handler = !skipping && static_cast<size_t>(depth) < handlers.size() &&
                                                handlers[static_cast<size_t>(depth)]
                                            ? &handlers[static_cast<size_t>(depth)]
                                            : nullptr;
        Arena::Mark mark = arena->GetMark();
        if (rememberedTags.size() <= static_cast<size_t>(depth)) {
            rememberedTags.resize(static_cast<size_t>(depth) + 1);
            rememberedNames.resize(static_cast<size_t>(depth) + 1);
        }
        const char* tag =
            tagExpected ? token.text : Intern(rememberedTags[depth], token.text, token.length);
        std::vector<RememberedString>& names = rememberedNames[depth];

        pendingCount = 0;
        enum { EXPECT_NAME, EXPECT_EQUALS, EXPECT_VALUE } state = EXPECT_NAME;
        for (;;) {
            if (state == EXPECT_NAME && pendingCount / 2 < static_cast<size_t>(maxAttributes)) {
                Token name;
                Token value;
                size_t index = pendingCount / 2;
                if (names.size() <= index) {
                    names.resize(index + 1);
                }
                bool nameExpected = false;
                if (TryWholeAttribute(names[index], name, value, nameExpected)) {
                    pendingAttributes[pendingCount++] =
                        nameExpected ? names[index].text
                                     : Intern(names[index], name.text, name.length);
                    pendingAttributes[pendingCount++] = arena->CopyString(value.text, value.length);
                    continue;
                }
            }
            token = NextToken(true);
            if (token.kind == TOKEN_ERROR) {
                Report(scanMessage);
                return false;
            }
            if (token.kind == TOKEN_TAG_END) {
                if (state != EXPECT_NAME) {
                    Report("property with no value");
                    return false;
                }
                break;
            }
            bool inPlace =
                (state == EXPECT_EQUALS) ? token.kind == TOKEN_EQUALS : token.kind == TOKEN_WORD;
            if (!inPlace) {
                Report("wait INDETIFIER=\"VALUE\" and got something else");
                return false;
            }
            if (state == EXPECT_NAME) {
                if (pendingCount / 2 >= static_cast<size_t>(maxAttributes)) {
                    Report("too many attributes");
                    return false;
                }
                size_t index = pendingCount / 2;
                if (names.size() <= index) {
                    names.resize(index + 1);
                }
                pendingAttributes[pendingCount++] = Intern(names[index], token.text, token.length);
                state = EXPECT_EQUALS;
            } else if (state == EXPECT_EQUALS) {
                state = EXPECT_VALUE;
            } else {
                pendingAttributes[pendingCount++] = arena->CopyString(token.text, token.length);
                state = EXPECT_NAME;
            }
        }
        bool selfClosed = token.text[0] != '>';
        if (tag[0] == '?' && std::strcmp(tag, "?xml") == 0 && token.text[0] == '?') {
            continue; // the prolog is dropped wherever it stands
        }
        if (depth >= maxDepth) {
            Report("nesting too deep");
            return false;
        }

        CXmlNode* node = new (arena->Allocate(sizeof(CXmlNode), alignof(CXmlNode))) CXmlNode;
        node->tag = tag;
        int count = static_cast<int>(pendingCount / 2);
        node->attrCount = count;
        if (count > 0) {
            auto** strings = static_cast<const char**>(
                arena->Allocate(sizeof(const char*) * 2 * count, alignof(const char*)));
            for (int i = 0; i < count; ++i) {
                strings[i] = pendingAttributes[2 * i];
                strings[count + i] = pendingAttributes[2 * i + 1];
            }
            node->attrNames = strings;
            node->attrValues = strings + count;
        }
        *link = node;
        if (!selfClosed) {
            openElements.push_back(node);
            bool parsed = ParseElements(&node->firstChild, depth + 1);
            openElements.pop_back();
            if (!parsed) {
                return false;
            }
        }
        if (skipping) {
            // Not kept: each element goes as soon as it is complete, so skipped text of any
            // length takes no more memory than its depth.
            *link = nullptr;
            arena->ReleaseTo(mark);
            ForgetDroppedNames(depth);
            continue;
        }
        if (handler != nullptr) {
            ElementFate fate = (*handler)(node);
            if (fate == STOP_PARSING) {
                return false;
            }
            if (fate == DROP_ELEMENT) {
                // The caller has taken what it needs: the element leaves the tree and its
                // memory is used for the next one.
                *link = nullptr;
                arena->ReleaseTo(mark);
                ForgetDroppedNames(depth);
                continue;
            }
        }
        link = &node->next;
    }
}

CXmlNode* FindChild(const CXmlNode* node, const char* tag) {
    for (CXmlNode* child = node->firstChild; child != nullptr; child = child->next) {
        if (std::strcmp(child->tag, tag) == 0) {
            return child;
        }
    }
    return nullptr;
}

namespace {

bool EqualIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x + ('a' - 'A'));
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y + ('a' - 'A'));
        }
        if (x != y) {
            return false;
        }
        if (x == 0) {
            return true;
        }
    }
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal integer as strtol reads it (white space, sign, digits), saturated to int.
// Returns false when no digit was read; *end is left after the digits.
bool ParseDecimal(const char* text, int* value, const char** end) {
    const char* s = text;
    while (IsCSpace(*s)) {
        ++s;
    }
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        ++s;
    }
    if (*s < '0' || *s > '9') {
        *end = text;
        return false;
    }
    long long magnitude = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (magnitude <= INT_MAX) {
            magnitude = magnitude * 10 + (*s - '0');
        }
    }
    long long signedValue = negative ? -magnitude : magnitude;
    *value = static_cast<int>(std::clamp<long long>(signedValue, INT_MIN, INT_MAX));
    *end = s;
    return true;
}

} // namespace

const char* GetAttribute(const CXmlNode* node, const char* name) {
    for (int i = 0; i < node->attrCount; ++i) {
        if (EqualIgnoringAsciiCase(node->attrNames[i], name)) {
            return node->attrValues[i];
        }
    }
    return nullptr;
}

const char* GetString(const CXmlNode* node, const char* name, const char* defaultValue) {
    const char* value = GetAttribute(node, name);
    return value != nullptr ? value : defaultValue;
}

int GetInt(const CXmlNode* node, const char* name, int defaultValue) {
    const char* value = GetAttribute(node, name);
    if (value == nullptr) {
        return defaultValue;
    }
    int result = 0;
    const char* end = nullptr;
    ParseDecimal(value, &result, &end);
    return result;
}

double GetDouble(const CXmlNode* node, const char* name, double defaultValue) {
    const char* value = GetAttribute(node, name);
    return value != nullptr ? std::strtod(value, nullptr) : defaultValue;
}

int GetBool(const CXmlNode* node, const char* name, int defaultValue) {
    const char* value = GetAttribute(node, name);
    if (value == nullptr) {
        return defaultValue;
    }
    if (std::strcmp(value, "true") == 0) {
        return 1;
    }
    if (std::strcmp(value, "false") == 0) {
        return 0;
    }
    return defaultValue;
}

int GetIntTuple(const CXmlNode* node, const char* name, int* values, int count) {
    const char* s = GetAttribute(node, name);
    if (s == nullptr) {
        return 0;
    }
    while (*s == ' ') {
        ++s;
    }
    if (*s != '(') {
        return 0;
    }
    int read = 0;
    while (read < count) {
        ++s; // over the '(' or ','
        while (*s == ' ') {
            ++s;
        }
        const char* end = nullptr;
        if (!ParseDecimal(s, &values[read], &end)) {
            return 0;
        }
        ++read;
        s = end;
        while (*s == ' ') {
            ++s;
        }
        if (*s != ',') {
            break;
        }
    }
    return (*s == ')' && read == count) ? 1 : 0;
}
