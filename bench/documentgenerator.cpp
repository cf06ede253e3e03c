/*
 * Writes a synthetic document from a seed: WriteGeneratedDocument writes the Document line, then
 * makes one PageWriter per page, and all of them share one Random and one set of counts. A
 * PageWriter lays out its components on a grid and records each pin's file number and page
 * position. Wire then joins those pins through new vertices and connections, which are written
 * after the components. LineBuilder assembles each element line in one reused buffer and writes it
 * with CR LF. Every choice comes from the seeded sequence in a fixed call order, so reordering any
 * random call changes the bytes produced.
 */
#include "documentgenerator.h"

#include "persist/streams.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast, and the same sequence with every compiler and library.
class Random {
  public:
    // The seed is the starting state; the same seed always gives the same sequence.
    explicit Random(uint64_t seed) : state(seed) {}

    // Adds a fixed increment to the state and mixes the result with shifts and multiplies; the
    // multiplications wrap modulo 2^64.
    uint64_t Next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
    // Inclusive at both ends: Between(4, 16) is 4 + Below(13), which is 4 to 16. Below needs a
    // positive bound.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // Below(100) is 0 to 99, so Percent(40) is true for the 40 values 0 to 39.
    bool Percent(int percent) { return Below(100) < percent; }

    template <size_t N>
    const char* Pick(const std::array<const char*, N>& words) {
        // Picks one entry uniformly by index.
        return words[static_cast<size_t>(Below(static_cast<int>(N)))];
    }

  private:
    uint64_t state;
};

// Rounds down to a multiple of step, negative values included: SnapDown(12, 5) is 10, and for -7
// the remainder -2 becomes 3, so SnapDown(-7, 5) is -10.
int SnapDown(int value, int step) {
    return value - ((value % step) + step) % step;
}

// One element line built in place. Texts are always quoted; numbers and words are bare as
// the document writer has them, or quoted when the shape asks for strict XML.
class LineBuilder {
  public:
    // The buffer is reused for every line; Start replaces its contents, so each line runs from
    // Start to End.
    explicit LineBuilder(bool quoteAll) : quoted(quoteAll) { text.reserve(1024); }

    LineBuilder& Start(const char* open) {
        text.assign(open);
        return *this;
    }
    LineBuilder& Text(const char* name, const char* value) {
        Name(name);
        text += '"';
        text += value;
        text += '"';
        return *this;
    }
    // A text made of a prefix and a number ("R12").
    LineBuilder& NumberedText(const char* name, const char* prefix, uint64_t number) {
        Name(name);
        text += '"';
        text += prefix;
        Append(number);
        text += '"';
        return *this;
    }
    // Bare unless the builder was made with quoteAll, in which case the value is quoted.
    LineBuilder& Number(const char* name, int64_t value) {
        Name(name);
        OpenBare();
        Append(value);
        CloseBare();
        return *this;
    }
    LineBuilder& Word(const char* name, const char* word) {
        Name(name);
        OpenBare();
        text += word;
        CloseBare();
        return *this;
    }
    LineBuilder& Flag(const char* name, bool value) { return Word(name, value ? "true" : "false"); }
    // Always quoted, with values comma-separated in parentheses, as in pos="(10,20)".
    LineBuilder& Tuple(const char* name, std::initializer_list<int> values) {
        Name(name);
        text += "\"(";
        bool first = true;
        for (int value : values) {
            if (!first) {
                text += ',';
            }
            first = false;
            Append(value);
        }
        text += ")\"";
        return *this;
    }
    // Adds the closing text and CR LF, then writes the whole line in one Write call.
    void End(const char* close, COutputStream& out) {
        text += close;
        text += "\r\n";
        out.Write(text.data(), text.size());
    }

  private:
    void Name(const char* name) {
        text += ' ';
        text += name;
        text += '=';
    }
    void OpenBare() {
        if (quoted) {
            text += '"';
        }
    }
    // A bare value is closed with the same quote, or nothing, that opened it.
    void CloseBare() { OpenBare(); }
    template <typename Integer>
    void Append(Integer value) {
        // 24 bytes hold any 64-bit integer (up to 20 digits and a sign); result.ptr marks where
        // the digits end.
        char digits[24];
        auto result = std::to_chars(digits, digits + sizeof digits, value);
        text.append(digits, result.ptr);
    }

    std::string text;
    bool quoted;
};

void WriteFixedLine(COutputStream& out, const char* line) {
    out.Write(line, std::strlen(line));
    out.Write("\r\n", 2);
}

constexpr int pageWidth = 2100;
constexpr int pageHeight = 2970;
// Room for the largest box with its pins and title.
constexpr int cellWidth = 240;
constexpr int cellHeight = 180;

constexpr std::array<const char*, 3> hAlignWords = {"left", "right", "center"};
constexpr std::array<const char*, 3> vAlignWords = {"top", "bottom", "center"};
constexpr std::array<const char*, 4> sideWords = {"top", "left", "bottom", "right"};
constexpr std::array<const char*, 8> resistorValues = {"",   "10k", "4k7", "220",
                                                       "1M", "33k", "100", "2k2"};
constexpr std::array<const char*, 10> boxTitles = {"Timer",
                                                   "Operational amplifier",
                                                   "Voltage regulator",
                                                   "Microcontroller",
                                                   "Bus driver",
                                                   "Shift register",
                                                   "Comparator",
                                                   "Counter",
                                                   "Level shifter",
                                                   "Oscillator"};
constexpr std::array<const char*, 12> pinNames = {"IN", "OUT", "VCC", "GND", "CLK", "EN",
                                                  "D0", "D1",  "RST", "SDA", "SCL", "Q"};

// A point a connection can name: its file number and its page position.
struct PointRef {
    int64_t fileId;
    int x;
    int y;
};

// Writes one page: components as they are made, then the free vertices and connections that
// wire their pins.
class PageWriter {
  public:
    // Holds references to the shape, generator, stream and counts, which must outlive the writer.
    // The line builder takes its quoting from the shape.
    PageWriter(const GeneratedDocumentShape& pageShape, Random& generator, COutputStream& stream,
               GeneratedDocumentCounts& totals)
        : shape(pageShape), random(generator), out(stream), counts(totals), line(pageShape.quoted) {
    }

    // The order matters: WriteComponents fills pins, and Wire needs them before any vertex or
    // connection exists to write. Totals are added only after the whole page is out.
    void Write(int pageNumber) {
        line.Start("<Page")
            .Number("width", 0)
            .Number("height", 0)
            .NumberedText("name", "Page ", static_cast<uint64_t>(pageNumber))
            .End(">", out);
        WriteFixedLine(out, "<Components>");
        WriteComponents();
        WriteFixedLine(out, "</Components>");
        Wire();
        WriteFixedLine(out, "<Vertices>");
        for (size_t i = 0; i < vertices.size(); ++i) {
            line.Start("<Vertice")
                .Tuple("pos", {vertices[i].x, vertices[i].y})
                .Number("id", vertices[i].fileId)
                .End("/>", out);
        }
        WriteFixedLine(out, "</Vertices>");
        WriteFixedLine(out, "<Connections>");
        for (const auto& [id1, id2] : connections) {
            line.Start("<Connection").Number("id1", id1).Number("id2", id2).End("/>", out);
        }
        WriteFixedLine(out, "</Connections>");
        WriteFixedLine(out, "</Page>");
        counts.components += shape.componentsPerPage;
        counts.pins += static_cast<int64_t>(pins.size());
        counts.vertices += static_cast<int64_t>(vertices.size());
        counts.connections += static_cast<int64_t>(connections.size());
    }

  private:
    void WriteComponents() {
        // With 10,000 components there are 100 columns, so a row is 100 * 240 = 24,000 units wide,
        // far beyond the 2,100-wide page.
        int columns = static_cast<int>(std::ceil(std::sqrt(shape.componentsPerPage)));
        for (int index = 1; index <= shape.componentsPerPage; ++index) {
            int cell = index - 1;
            // The page centre is 0, so the first cell starts at -1050 + 40 = -1010; column 1
            // starts at -770. A jitter of 0, 5, 10 or 15 is added to each coordinate.
            int left = -pageWidth / 2 + 40 + (cell % columns) * cellWidth + 5 * random.Below(4);
            int top = -pageHeight / 2 + 40 + (cell / columns) * cellHeight + 5 * random.Below(4);
            if (random.Percent(40)) {
                WriteResistor(index, left, top);
            } else {
                WriteBox(index, left, top);
            }
        }
    }

    // Fixed 60 x 20 with pins (0,10) and (60,10); turned a quarter, size and pin offsets
    // are exchanged as the type's pins are applied.
    void WriteResistor(int index, int left, int top) {
        // 60% get 0 outright and the rest pick among 0 to 3, so about 70% end up unturned.
        int orientation = random.Percent(60) ? 0 : random.Below(4);
        bool turned = orientation == 1 || orientation == 3;
        int width = turned ? 20 : 60;
        int height = turned ? 60 : 20;
        StartComponent("Resistor", left, top, width, height, orientation,
                       random.Pick(resistorValues), "R", index);
        // Pins sit at (0,10) and (60,10), or at (10,0) and (10,60) when turned. They are numbered
        // 1 and 2.
        WritePin(index, 1, left, top, turned ? 10 : 0, turned ? 0 : 10, "", "");
        WritePin(index, 2, left, top, turned ? 10 : 60, turned ? 60 : 10, "", "");
        EndComponent();
    }

    // Free size, 2 to 6 pins spread over its sides: left, right, top, bottom, left, right.
    void WriteBox(int index, int left, int top) {
        // Width is 40 to 160 and height 40 to 120, both in steps of 10.
        int width = 10 * random.Between(4, 16);
        int height = 10 * random.Between(4, 12);
        int pinCount = random.Between(2, 6);
        StartComponent("Box", left, top, width, height, 0, random.Pick(boxTitles), "U", index);
        for (int pin = 0; pin < pinCount; ++pin) {
            // Side 0 is left (x 0), 1 right (x width), 2 top (y 0) and 3 bottom (y height). onSide
            // counts this side's pins: with 6 pins it gives 2, 2, 1, 1. slot is this pin's place
            // on its side, so the pins are spread evenly and snapped to 5.
            int side = pin % 4;
            int onSide = (pinCount - side + 3) / 4;
            int slot = pin / 4 + 1;
            int x = 0;
            int y = 0;
            if (side < 2) {
                x = side == 0 ? 0 : width;
                y = SnapDown(height * slot / (onSide + 1), 5);
            } else {
                x = SnapDown(width * slot / (onSide + 1), 5);
                y = side == 2 ? 0 : height;
            }
            // Pins are numbered "1" to "6" as outer text, one character each.
            char number[4] = {static_cast<char>('1' + pin), '\0'};
            WritePin(index, pin + 1, left, top, x, y, random.Pick(pinNames), number);
        }
        EndComponent();
    }

    // The random calls run in attribute order, which fixes the byte sequence. The line also opens
    // the ConnectionPoints list that EndComponent closes.
    void StartComponent(const char* type, int left, int top, int width, int height, int orientation,
                        const char* innerText, const char* titlePrefix, int index) {
        line.Start("<Component")
            .Text("type", type)
            .Tuple("pos", {left, top, left + width, top + height})
            .Number("orientation", orientation)
            .Text("innerText", innerText)
            .NumberedText("outerText", titlePrefix, static_cast<uint64_t>(index))
            .Word("title_align", random.Percent(70) ? "center" : random.Pick(hAlignWords))
            .Word("title_side", random.Percent(70) ? "top" : random.Pick(sideWords))
            .Flag("revertTitle", random.Percent(10))
            .Flag("revertInner", random.Percent(10))
            .Flag("NoTitle", random.Percent(5))
            .Word("in_h_align", random.Percent(80) ? "center" : random.Pick(hAlignWords))
            .Word("in_v_align", random.Percent(80) ? "center" : random.Pick(vAlignWords))
            .End(">", out);
        WriteFixedLine(out, "<ConnectionPoints>");
    }

    void EndComponent() {
        WriteFixedLine(out, "</ConnectionPoints>");
        WriteFixedLine(out, "</Component>");
    }

    void WritePin(int componentIndex, int pinIndex, int left, int top, int x, int y,
                  const char* innerText, const char* outerText) {
        // Computed in 64 bits; component 3, pin 2 gives 196610. The recorded position is on the
        // page (box corner plus pin offset), which Wire uses to place vertices.
        int64_t fileId = static_cast<int64_t>(componentIndex) * 65536 + pinIndex;
        line.Start("<ConnectionPoint")
            .Tuple("pos", {x, y})
            .Number("id", fileId)
            .Text("innerText", innerText)
            .Text("outerText", outerText)
            .End("/>", out);
        pins.push_back({fileId, left + x, top + y});
    }

    // Keeps vertex numbers within maxGeneratedVerticesPerPage so they stay below the first pin
    // number.
    bool HasRoomFor(size_t count) const {
        return vertices.size() + count <= static_cast<size_t>(maxGeneratedVerticesPerPage);
    }

    PointRef AddVertex(int x, int y) {
        // Vertex numbers are 1-based in creation order, and positions are snapped down to
        // multiples of 5.
        PointRef vertex{static_cast<int64_t>(vertices.size()) + 1, SnapDown(x, 5), SnapDown(y, 5)};
        vertices.push_back(vertex);
        return vertex;
    }

    void Connect(const PointRef& a, const PointRef& b) {
        // A quarter of the connections list their ends in reverse order.
        if (random.Percent(25)) {
            connections.emplace_back(b.fileId, a.fileId);
        } else {
            connections.emplace_back(a.fileId, b.fileId);
        }
    }

    // Walks the pins in file order. A pin is left open or joined to the point waiting for a
    // partner (a pin or a junction), directly, over one or two bends, or through a new
    // junction; some pins get a loose end of their own. Every pin is used at most once and
    // every vertex is connected when it is made, so the wiring is valid by construction.
    void Wire() {
        std::optional<PointRef> waiting;
        for (const PointRef& pin : pins) {
            // 15% of pins stay open.
            if (random.Percent(15)) {
                continue;
            }
            int kind = random.Below(100);
            // A loose end is a new vertex 25 units to the left or right. When no vertex slot is
            // left, this pin falls through to pairing.
            if (kind < 12 && HasRoomFor(1)) {
                Connect(pin, AddVertex(pin.x + (random.Percent(50) ? 25 : -25), pin.y));
                continue;
            }
            if (!waiting) {
                waiting = pin;
                continue;
            }
            PointRef from = *waiting;
            waiting.reset();
            // The direct link is also the fallback when fewer than three vertex slots remain,
            // since the routes below add up to three vertices.
            if (kind < 40 || !HasRoomFor(3)) {
                Connect(from, pin);
            } else if (kind < 65) {
                PointRef bend = AddVertex(from.x, pin.y);
                Connect(from, bend);
                Connect(bend, pin);
            } else if (kind < 82) {
                int middle = (from.x + pin.x) / 2;
                PointRef first = AddVertex(middle, from.y);
                PointRef second = AddVertex(middle, pin.y);
                Connect(from, first);
                Connect(first, second);
                Connect(second, pin);
            } else {
                // The junction is already wired to both points. It either gets a stub 30 units
                // below, or waits as the partner of the next pin, giving it a third connection.
                PointRef junction = AddVertex((from.x + pin.x) / 2, (from.y + pin.y) / 2);
                Connect(from, junction);
                Connect(junction, pin);
                if (random.Percent(40)) {
                    Connect(junction, AddVertex(junction.x, junction.y + 30));
                } else {
                    waiting = junction;
                }
            }
        }
    }

    const GeneratedDocumentShape& shape;
    Random& random;
    COutputStream& out;
    GeneratedDocumentCounts& counts;
    LineBuilder line;
    std::vector<PointRef> pins;
    std::vector<PointRef> vertices;
    std::vector<std::pair<int64_t, int64_t>> connections;
};

} // namespace

// One Random serves every page, so pages differ even though each starts with an empty PageWriter.
GeneratedDocumentCounts WriteGeneratedDocument(const GeneratedDocumentShape& shape,
                                               COutputStream& out) {
    GeneratedDocumentCounts counts;
    Random random(shape.seed);
    LineBuilder line(shape.quoted);
    line.Start("<Document")
        .Number("width", pageWidth)
        .Number("height", pageHeight)
        .NumberedText("name", "Generated document, seed ", shape.seed)
        .Text("fontname", "Arial")
        .Number("fontsize", 12)
        .Text("version", "1.0")
        .End(">", out);
    // Pages are numbered from 1 for their "Page n" names.
    for (int page = 1; page <= shape.pages; ++page) {
        PageWriter writer(shape, random, out, counts);
        writer.Write(page);
    }
    WriteFixedLine(out, "</Document>");
    return counts;
}
