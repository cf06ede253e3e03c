#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CInputStream;

// One element of a parsed text: tag and attributes only. Text between elements and comments
// are dropped. Every string lives in the reader's arena and as long as the reader's tree.
struct CXmlNode {
    CXmlNode* next = nullptr;       // next sibling, in document order
    CXmlNode* firstChild = nullptr; // first child element
    int attrCount = 0;
    const char** attrNames = nullptr;  // in document order; names may repeat
    const char** attrValues = nullptr; // same order
    const char* tag = nullptr;         // as written; a processing instruction's starts with '?'
    CXmlNode* back = nullptr;          // null after parsing; free for callers to link siblings
};

enum XmlToken {
    TOKEN_ERROR = -1,
    TOKEN_COMMENT = 2,
    TOKEN_TAG = 3,
    TOKEN_WORD = 4,
    TOKEN_TAG_END = 5,
    TOKEN_EQUALS = 9,
    TOKEN_END = 10,
    TOKEN_TEXT = 11,
};

// The reader of every structured text: a small, non-validating reader for a subset of XML.
// Bytes come from a CInputStream through a fixed ring; nothing is allocated while scanning,
// only the tree allocates (from one arena per parse). A failed parse shows exactly one message,
// "Error <message> line <n>".
class CXmlReader {
  public:
    static constexpr int ringSize = 262144;
    static constexpr int refillBelow = 512;
    static constexpr int maxTokenLength = 32767;
    static constexpr int maxAttributes = 100;
    static constexpr int maxDepth = 1000;

    CXmlReader();
    ~CXmlReader();
    CXmlReader(const CXmlReader&) = delete;
    CXmlReader& operator=(const CXmlReader&) = delete;

    // What becomes of an element handed over: it leaves the tree and its memory is reused (so a
    // large document never has to be held whole), it stays in the tree, or the parse ends as a
    // failure (the handler has told the user why).
    enum ElementFate { DROP_ELEMENT, KEEP_ELEMENT, STOP_PARSING };
    // Called with each element at the given depth (0 for top-level elements, 1 for their
    // children) as soon as it is complete, children included. Each depth has at most one
    // handler; setting one again replaces it.
    using ElementHandler = std::function<ElementFate(CXmlNode* element)>;
    void SetElementHandler(int depth, ElementHandler elementHandler);
    // While a handler runs: the open element at depth (0 to the handled element's depth - 1)
    // that encloses the handled one. Its attributes are complete; its children are those
    // complete and kept so far.
    const CXmlNode* OpenElement(int depth) const {
        return openElements[static_cast<size_t>(depth)];
    }
    // Whether every tag and attribute name read so far outlives the elements dropped: then an
    // element's names are the very strings of its like-named siblings before it, dropped or
    // not. Past a bound on their number, names are dropped with their elements.
    bool NamesLast() const { return !namesSpilled; }

    // Reads the input as the content of an element already open at that depth (0: a whole
    // text): its elements start at the depth, so handlers and OpenElement see the depths they
    // would in the whole text, and an end tag at the depth ends the parse successfully. Lets a
    // stretch of a large text that starts between elements be read on its own.
    void SetBaseDepth(int depth) { baseDepth = depth; }
    // Bytes of the input consumed so far: where the next token starts (after a handler's
    // element, the byte after its end).
    long long InputOffset() const { return deliveredTotal - static_cast<long long>(Buffered()); }
    // Elements after the first top-level one are still read (a fault in them fails the parse)
    // but not kept, and no handler hears of them: readers that use only the root element set
    // this, so text after it costs no memory.
    void KeepRootOnly() { rootOnly = true; }

    // 1 on success, 0 on failure (the message has been shown). Starts from scratch each time.
    int Parse(CInputStream& stream);
    // The first top-level element, or null when the input held none.
    CXmlNode* GetRoot() const { return root; }
    void Clear();

    // The text the last failed parse reported, and the line it was on.
    const char* GetMessage() const { return message; }
    int GetLine() const { return line; }

  private:
    struct Token {
        XmlToken kind;
        const char* text; // points into the ring; valid until the next token
        size_t length;
    };
    class Arena;
    struct RememberedString {
        const char* text = nullptr;
        size_t length = 0;
        bool isName = false;  // text is a name as the scanner reads one
        bool lasting = false; // text lives in the names arena, which elements dropped keep
    };
    // Internal to the scanners: the token runs to the end of the buffered bytes and more input
    // may follow.
    static constexpr XmlToken needMore = static_cast<XmlToken>(0);

    int Fill();
    bool EnsureBuffered(size_t count);
    size_t Buffered() const;
    size_t ContiguousBuffered() const;
    void Consume(size_t count);
    void UpdateView();
    void MirrorWrappedBytes();
    bool SkipWhiteSpace();
    Token NextToken(bool inTag);
    Token ScanMarkup();
    Token ScanInTag();
    bool TryExpectedTag(const RememberedString& expected);
    bool TryWholeAttribute(const RememberedString& expected, Token& name, Token& value,
                           bool& nameExpected);
    Token Fail(const char* text);
    Token RanOut(const char* text);
    Token Make(XmlToken kind, const char* text, size_t length, size_t consumed);
    size_t CountLines(const char* from, size_t length);
    bool ParseElements(CXmlNode** link, int depth);
    void Report(const char* text);
    const char* Intern(RememberedString& slot, const char* text, size_t length);
    void ForgetDroppedNames(int depth);

    int line = 1;
    int baseDepth = 0;
    long long deliveredTotal = 0; // bytes the stream has given
    char scanMessage[512];
    char message[512];
    // The ring, followed by a mirror of its first bytes so a token that wraps can be read as
    // one run of memory.
    std::unique_ptr<char[]> ringBytes;
    char* ring;
    size_t readPos = 0;
    size_t writePos = 0;
    size_t viewEnd = 0; // end of the unread bytes readable as one run from readPos
    bool streamEnded = false;
    bool noMoreInput = false; // the token being scanned cannot get more bytes
    CInputStream* input = nullptr;
    CXmlNode* root = nullptr;
    std::unique_ptr<Arena> arena;
    // Tags and attribute names, kept for the whole parse so that siblings dropped one by one
    // still share them; bounded, beyond it names go to the tree's arena.
    std::unique_ptr<Arena> nameArena;
    size_t namesBytes = 0;
    bool namesSpilled = false;
    static constexpr size_t namesLimit = size_t{1} << 20;
    bool rootOnly = false;
    bool skipping = false; // inside a top-level element after the root, with rootOnly
    std::vector<ElementHandler> handlers; // by depth
    std::vector<CXmlNode*> openElements;  // the elements being read, by depth
    // Names and values of the element being read, alternately.
    const char* pendingAttributes[2 * maxAttributes];
    size_t pendingCount = 0;
    std::vector<RememberedString> rememberedTags;               // by depth
    std::vector<std::vector<RememberedString>> rememberedNames; // by depth and position
};

// Lookups on a node. Returned strings point into the tree and live as long as it.
CXmlNode* FindChild(const CXmlNode* node, const char* tag);
const char* GetAttribute(const CXmlNode* node, const char* name);
const char* GetString(const CXmlNode* node, const char* name, const char* defaultValue);
int GetInt(const CXmlNode* node, const char* name, int defaultValue);
double GetDouble(const CXmlNode* node, const char* name, double defaultValue);
int GetBool(const CXmlNode* node, const char* name, int defaultValue);
int GetIntTuple(const CXmlNode* node, const char* name, int* values, int count);
