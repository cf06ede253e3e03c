// bench-check-document FILE: verifies that a generated document has the document form and
// valid wiring, independently of the generator: CR LF lines, pins and vertices numbered as
// the writer numbers them, fixed-size resistors, a pin with at most one connection, every
// free vertex connected, no connection from a point to itself, every end naming a point.
// Then the document is loaded with the component library beside the program and written
// again: the writer must give back the file byte for byte (with every bare value quoted
// when the file is in the quoted form).
#include "model/diagram.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Counts every problem but prints only the first 20 to stderr, so a badly broken file does not
// flood the terminal; main still reports the full count.
class Problems {
  public:
    void Add(const std::string& text) {
        // The post-increment compares the old count, so calls 1 to 20 print and call 21 onwards
        // only count.
        if (count++ < 20) {
            std::fprintf(stderr, "bench-check-document: %s\n", text.c_str());
        }
    }
    long long Count() const { return count; }

  private:
    long long count = 0;
};

// Running sums over all pages for the summary line; main increments pages before each CheckPage
// call.
struct Totals {
    long long pages = 0;
    long long components = 0;
    long long pins = 0;
    long long vertices = 0;
    long long connections = 0;
};

// Every line ends with CR LF, the last one included, and there is no prolog.
void CheckLineEnds(int fd, Problems& problems) {
    // The byte before each LF may sit at the end of the previous chunk, so previous carries over
    // between reads. Starting it at LF lets an empty file pass the last-line test.
    std::vector<char> chunk(1 << 20);
    char previous = '\n';
    long long line = 1;
    bool first = true;
    for (;;) {
        ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got <= 0) {
            if (got < 0) {
                problems.Add(std::string("read error: ") + std::strerror(errno));
            }
            break;
        }
        // Only the first read is tested for a prolog, and only when it returned at least 5 bytes.
        if (first && got >= 5 && std::memcmp(chunk.data(), "<?xml", 5) == 0) {
            problems.Add("the document starts with a prolog");
        }
        first = false;
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                if (previous != '\r') {
                    problems.Add("line " + std::to_string(line) + " does not end with CR LF");
                }
                ++line;
            }
            previous = chunk[i];
        }
    }
    // This leaves the descriptor at end of file; CheckRoundTrip seeks back before reading it
    // again.
    if (previous != '\n') {
        problems.Add("the last line does not end with CR LF");
    }
}

// Builds a location such as "page 2 component 7" for a problem message.
std::string Where(long long page, const char* what, long long index) {
    return "page " + std::to_string(page) + " " + what + " " + std::to_string(index);
}

// Components are counted from 1 in file order, and each one's pins are expected as componentIndex
// * 65536 + pinIndex (component 3, pin 2 gives 196610). Vertices must be 1, 2, 3 in order. Since
// vertex numbers stay at most 65536 and the lowest pin number is 65537, attach can tell a vertex
// from a pin by its value alone.
void CheckPage(const CXmlNode* page, long long pageNumber, Totals& totals, Problems& problems) {
    if (std::strcmp(page->tag, "Page") != 0) {
        problems.Add("page " + std::to_string(pageNumber) + " is tagged " + page->tag);
    }
    std::unordered_map<int, int> pinConnections;
    std::vector<int> vertexConnections;
    int componentIndex = 0;
    const CXmlNode* components = FindChild(page, "Components");
    for (const CXmlNode* component = components ? components->firstChild : nullptr;
         component != nullptr; component = component->next) {
        ++componentIndex;
        // Zero-filled so that a missing pos gives a 0 x 0 box, and a resistor with no pos is also
        // reported as the wrong size.
        int box[4] = {};
        if (!GetIntTuple(component, "pos", box, 4)) {
            problems.Add(Where(pageNumber, "component", componentIndex) + " has no pos");
        }
        // A missing orientation reads as -1 and counts as not turned.
        int orientation = GetInt(component, "orientation", -1);
        // A turned resistor must be 20 wide and 60 high: pos (0,0,20,60) passes with orientation 1
        // and fails with orientation 0.
        bool turned = orientation == 1 || orientation == 3;
        if (std::strcmp(GetString(component, "type", ""), "Resistor") == 0 &&
            (box[2] - box[0] != (turned ? 20 : 60) || box[3] - box[1] != (turned ? 60 : 20))) {
            problems.Add(Where(pageNumber, "resistor", componentIndex) + " is not 60 x 20");
        }
        const CXmlNode* pins = FindChild(component, "ConnectionPoints");
        int pinIndex = 0;
        for (const CXmlNode* pin = pins ? pins->firstChild : nullptr; pin != nullptr;
             pin = pin->next) {
            ++pinIndex;
            int id = GetInt(pin, "id", 0);
            if (id != componentIndex * 65536 + pinIndex) {
                problems.Add(Where(pageNumber, "component", componentIndex) + " pin " +
                             std::to_string(pinIndex) + " is numbered " + std::to_string(id));
            }
            // Registers the pin as a valid connection end with no connections yet; a repeated id
            // is reset to 0 and only counted once in the map.
            pinConnections[id] = 0;
            ++totals.pins;
        }
    }
    // 32767 * 65536 + pin stays below 2^31, so every pin number still fits in an int.
    if (componentIndex > 32767) {
        problems.Add(Where(pageNumber, "holds more components than a page can", componentIndex));
    }
    totals.components += componentIndex;
    const CXmlNode* vertices = FindChild(page, "Vertices");
    for (const CXmlNode* vertex = vertices ? vertices->firstChild : nullptr; vertex != nullptr;
         vertex = vertex->next) {
        // The slot is pushed before reading the id, so size() is the 1-based number this vertex
        // should carry.
        vertexConnections.push_back(0);
        int id = GetInt(vertex, "id", 0);
        if (id != static_cast<int>(vertexConnections.size())) {
            problems.Add(
                Where(pageNumber, "vertex", static_cast<long long>(vertexConnections.size())) +
                " is numbered " + std::to_string(id));
        }
    }
    // Vertex 65537 would take the number of component 1's first pin (1 * 65536 + 1).
    if (vertexConnections.size() > 65536) {
        problems.Add(Where(pageNumber, "holds more vertices than a page can",
                           static_cast<long long>(vertexConnections.size())));
    }
    totals.vertices += static_cast<long long>(vertexConnections.size());
    // Numbers in 1..vertex count count against a vertex; anything else must be a registered pin.
    // An unknown number, including the 0 read when the attribute is missing, gives false.
    auto attach = [&](int id) -> bool {
        if (id >= 1 && static_cast<size_t>(id) <= vertexConnections.size()) {
            ++vertexConnections[static_cast<size_t>(id) - 1];
            return true;
        }
        auto pin = pinConnections.find(id);
        if (pin == pinConnections.end()) {
            return false;
        }
        ++pin->second;
        return true;
    };
    const CXmlNode* connections = FindChild(page, "Connections");
    long long connectionIndex = 0;
    for (const CXmlNode* connection = connections ? connections->firstChild : nullptr;
         connection != nullptr; connection = connection->next) {
        ++connectionIndex;
        int id1 = GetInt(connection, "id1", 0);
        int id2 = GetInt(connection, "id2", 0);
        if (id1 == id2) {
            problems.Add(Where(pageNumber, "connection", connectionIndex) +
                         " joins a point to itself");
        }
        // When id1 is unknown, id2 is neither looked up nor counted.
        if (!attach(id1) || !attach(id2)) {
            problems.Add(Where(pageNumber, "connection", connectionIndex) +
                         " names a point that does not exist");
        }
    }
    totals.connections += connectionIndex;
    // Open pins (count 0) are allowed; only a pin with two or more connections is reported.
    for (const auto& [id, count] : pinConnections) {
        if (count > 1) {
            problems.Add(Where(pageNumber, "pin", id) + " has " + std::to_string(count) +
                         " connections");
        }
    }
    // A free vertex with no connection is reported.
    for (size_t i = 0; i < vertexConnections.size(); ++i) {
        if (vertexConnections[i] == 0) {
            problems.Add(Where(pageNumber, "vertex", static_cast<long long>(i) + 1) +
                         " has no connection");
        }
    }
}

// The writer's text with every bare value (a number or a word) put in double quotes.
std::string QuoteBareValues(const char* text, size_t length) {
    // Whether the scan is inside quotes flips at each double quote. An equals sign outside quotes
    // that is not followed by a quote starts a bare value running to the next space, slash, '>',
    // CR or LF, so " id=5/>" becomes " id=\"5\"/>". The reserve leaves an eighth of the length
    // spare for the added quotes.
    std::string quoted;
    quoted.reserve(length + length / 8);
    bool inQuotes = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        quoted += c;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && i + 1 < length && text[i + 1] != '"') {
            size_t end = i + 1;
            while (end < length && std::strchr(" />\r\n", text[end]) == nullptr) {
                ++end;
            }
            quoted += '"';
            quoted.append(text + i + 1, end - i - 1);
            quoted += '"';
            // Setting i to end - 1 lets the loop's ++i land on the terminator, which is then
            // copied as an ordinary character.
            i = end - 1;
        }
    }
    return quoted;
}

// Appends 64 KiB chunks until end of file, retries on EINTR, and returns false on any other read
// error.
bool ReadWholeFile(int fd, std::string& bytes) {
    char chunk[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

// Loads the document as the editor does and compares the writer's text with the file.
void CheckRoundTrip(int fd, Problems& problems) {
    CComponentLibrary library;
    if (!library.Load()) {
        problems.Add("the component library beside the program cannot be loaded");
        return;
    }
    std::string original;
    // Rewinds before reading because CheckLineEnds left the offset at the end, and rewinds again
    // afterwards so the offset is back at 0 for the caller.
    if (::lseek(fd, 0, SEEK_SET) != 0 || !ReadWholeFile(fd, original) ||
        ::lseek(fd, 0, SEEK_SET) != 0) {
        problems.Add("the file cannot be read again");
        return;
    }
    std::string rewritten;
    {
        CDiagram diagram(&library);
        // The diagram is emptied first, so the pages written back are only those read from the
        // file.
        diagram.RemoveAllPages();
        CMemoryInputStream in(original.data(), original.size());
        if (!ReadDocument(diagram, in)) {
            problems.Add("the document does not load");
            return;
        }
        CMemoryOutputStream out;
        std::string problem;
        if (!WriteDocument(diagram, out, &problem)) {
            problems.Add("the loaded document cannot be written: " + problem);
            return;
        }
        rewritten.assign(out.GetData(), out.GetLength());
    }
    // The 17 bytes compared are exactly "<Document width=\""; the quoted form is detected from the
    // quote after width. The writer's bare text is then quoted so that it can match.
    bool quotedForm = original.compare(0, 17, "<Document width=\"") == 0;
    if (quotedForm) {
        rewritten = QuoteBareValues(rewritten.data(), rewritten.size());
    }
    if (rewritten != original) {
        // With two ranges, mismatch stops at the shorter end, so when one text is a prefix of the
        // other the reported byte is the shorter length.
        auto differ =
            std::mismatch(original.begin(), original.end(), rewritten.begin(), rewritten.end());
        problems.Add("the writer does not give the file back: first difference at byte " +
                     std::to_string(differ.first - original.begin()));
    }
}

} // namespace

// Exit codes: 64 for usage, 2 when the file cannot be opened or rewound, 1 when it does not parse
// or has any problem, 0 when valid.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-check-document FILE\n");
        return 64;
    }
    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "bench-check-document: cannot open %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    Problems problems;
    CheckLineEnds(fd, problems);
    CheckRoundTrip(fd, problems);
    // CheckRoundTrip can return before rewinding (for example when the library fails to load), so
    // the parse rewinds on its own.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        std::fprintf(stderr, "bench-check-document: cannot rewind %s\n", argv[1]);
        ::close(fd);
        return 2;
    }
    CFileInputStream in(fd);
    CXmlReader reader;
    int parsed = reader.Parse(in);
    ::close(fd);
    if (!parsed || reader.GetRoot() == nullptr) {
        std::fprintf(stderr, "bench-check-document: %s %s\n", argv[1],
                     parsed ? "holds no element" : "does not parse");
        return 1;
    }
    const CXmlNode* document = reader.GetRoot();
    // The root must be a Document element with no sibling element after it.
    if (std::strcmp(document->tag, "Document") != 0 || document->next != nullptr) {
        problems.Add("the file does not hold one Document element");
    }
    Totals totals;
    for (const CXmlNode* page = document->firstChild; page != nullptr; page = page->next) {
        // The pre-increment gives CheckPage page numbers that start at 1.
        CheckPage(page, ++totals.pages, totals, problems);
    }
    if (problems.Count() > 0) {
        std::fprintf(stderr, "bench-check-document: %s: %lld problems\n", argv[1],
                     problems.Count());
        return 1;
    }
    std::printf("%s: valid, and written back the same; %lld pages, %lld components, %lld pins, "
                "%lld vertices, %lld "
                "connections\n",
                argv[1], totals.pages, totals.components, totals.pins, totals.vertices,
                totals.connections);
    return 0;
}
