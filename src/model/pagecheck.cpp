// The consistency check of a page: drawing faults are counted and selected so that the user
// sees them. Nothing but the selection and the vertices' scratch slots changes.
#include "model/pagecheck.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

std::string FormatCheckReport(const CheckCounters& counters) {
    return FormatText("Found :\r\n%d colinear or overlap connections\r\n%d zero-length "
                      "connections\r\n%d middle vertex\r\n%d single vertex\r\n%d unconnected "
                      "pins\r\n%d out of page components\r\n%d text property errors\r\nfor all "
                      "page(s)",
                      counters.overlapping, counters.zeroLength, counters.middleVertices,
                      counters.singleVertices, counters.unconnectedPins, counters.outOfPage,
                      counters.textErrors);
}

namespace {

// The segments met so far on one line that overlap none before them, by their lower end. They
// are disjoint, so only the two neighbours of a new segment can overlap it. Most lines hold a
// few segments, kept in a sorted array; a line that gathers many moves them into a balanced tree,
// so that each test stays O(log n) however the page is drawn.
class CSegmentsOnLine {
  public:
    // True when the segment from lo to hi (lo < hi) overlaps a kept one; otherwise it is kept.
    // Segments that only touch end to end do not overlap.
    bool OverlapsOrKeep(int lo, int hi) {
        if (!tree.empty()) {
            return OverlapsOrKeep(tree, lo, hi);
        }
        bool overlaps = OverlapsOrKeep(array, lo, hi);
        if (array.size() > kLargestArray) {
            tree.insert(array.begin(), array.end());
            array.clear();
        }
        return overlaps;
    }
    void Clear() {
        array.clear();
        tree.clear();
    }

    static constexpr size_t kLargestArray = 32;

  private:
    using SegmentArray = std::vector<std::pair<int, int>>;
    using SegmentTree = std::map<int, int>;

    // after is the first kept segment that lies after the new one: a lower end above lo.
    template <class Kept>
    static bool Overlaps(const Kept& kept, typename Kept::iterator after, int lo, int hi) {
        return (after != kept.end() && after->first < hi) ||
               (after != kept.begin() && std::prev(after)->second > lo);
    }
    static bool OverlapsOrKeep(SegmentArray& kept, int lo, int hi) {
        auto after = std::upper_bound(kept.begin(), kept.end(), lo,
                                      [](int x, const auto& segment) { return x < segment.first; });
        if (Overlaps(kept, after, lo, hi)) {
            return true;
        }
        kept.insert(after, {lo, hi});
        return false;
    }
    static bool OverlapsOrKeep(SegmentTree& kept, int lo, int hi) {
        auto after = kept.upper_bound(lo);
        if (Overlaps(kept, after, lo, hi)) {
            return true;
        }
        kept.emplace_hint(after, lo, hi);
        return false;
    }

    // lower end -> upper end
    SegmentArray array;
    SegmentTree tree;
};

// A connection as the overlap test sees it, in the order of the page's list.
struct CSegmentEntry {
    enum Shape : unsigned char { ZERO_LENGTH, VERTICAL, HORIZONTAL, SLANTED };
    CConnection* connection;
    // The x of a vertical segment or the y of a horizontal one, and its span along that line.
    int line;
    int lo;
    int hi;
    Shape shape;
    bool overlaps;
};

// A horizontal or vertical segment with its line as an unsigned key (the order of the signed
// line) and its place among the entries.
struct CLineSegment {
    uint32_t line;
    uint32_t entry;
    int lo;
    int hi;
};

uint32_t LineKey(int line) {
    return static_cast<uint32_t>(line) ^ 0x80000000u;
}

// A stable sort by line, one byte at a time from the lowest: the segments of a line keep their
// list order, and the cost is linear in their number.
void SortByLine(std::vector<CLineSegment>& segments) {
    std::vector<CLineSegment> sorted(segments.size());
    for (int shift = 0; shift < 32; shift += 8) {
        size_t starts[257] = {};
        for (const CLineSegment& segment : segments) {
            starts[((segment.line >> shift) & 0xFF) + 1] += 1;
        }
        for (int digit = 0; digit < 256; ++digit) {
            starts[digit + 1] += starts[digit];
        }
        for (const CLineSegment& segment : segments) {
            sorted[starts[(segment.line >> shift) & 0xFF]++] = segment;
        }
        segments.swap(sorted);
    }
}

class CPageChecker {
  public:
    CPageChecker(CPage& owner, CheckCounters& counts, CheckListener* hearer)
        : page(owner), counters(counts), listener(hearer) {}

    void Run() {
        page.ClearSelection();
        CheckConnections();
        CheckVertices();
        CheckComponents();
    }

  private:
    void Report(CheckFinding finding) {
        if (listener != nullptr) {
            listener->Found(finding);
        }
    }

    // The connection faults, and the vertices' scratch slots filled on the same walk. A
    // connection overlaps when it overlaps one earlier on its line that overlaps none before
    // it. Each line depends only on its own segments, so the segments are taken line by line,
    // in list order within a line: what is kept stays small and close at hand, where one tree
    // of the whole page sent every test through memory far apart. The findings are then
    // counted and reported in list order.
    void CheckConnections() {
        for (CVertex* vertex : page.vertices) {
            vertex->firstConnection = nullptr;
            vertex->secondConnection = nullptr;
        }
        std::vector<CSegmentEntry> entries;
        entries.reserve(page.connections.size());
        for (CConnection* connection : page.connections) {
            TakeSlot(connection->id1, connection);
            TakeSlot(connection->id2, connection);
            entries.push_back(Entry(connection));
        }
        FindOverlaps(entries, CSegmentEntry::VERTICAL);
        FindOverlaps(entries, CSegmentEntry::HORIZONTAL);
        for (const CSegmentEntry& entry : entries) {
            CConnection* connection = entry.connection;
            if (entry.shape == CSegmentEntry::ZERO_LENGTH) {
                counters.zeroLength += 1;
                connection->id1->selected = 1;
                connection->id2->selected = 1;
                Report({FINDING_ZERO_LENGTH, nullptr, nullptr, nullptr, connection});
            } else if (entry.overlaps) {
                counters.overlapping += 1;
                connection->selected = 1;
                Report({FINDING_OVERLAPPING, nullptr, nullptr, nullptr, connection});
            }
        }
    }

    static CSegmentEntry Entry(CConnection* connection) {
        CPoint p1 = connection->id1->GetAbsPos();
        CPoint p2 = connection->id2->GetAbsPos();
        if (p1 == p2) {
            return {connection, 0, 0, 0, CSegmentEntry::ZERO_LENGTH, false};
        }
        if (p1.x == p2.x) {
            return Span(connection, CSegmentEntry::VERTICAL, p1.x, p1.y, p2.y);
        }
        if (p1.y == p2.y) {
            return Span(connection, CSegmentEntry::HORIZONTAL, p1.y, p1.x, p2.x);
        }
        return {connection, 0, 0, 0, CSegmentEntry::SLANTED, false};
    }

    static CSegmentEntry Span(CConnection* connection, CSegmentEntry::Shape shape, int line, int a,
                              int b) {
        return {connection, line, std::min(a, b), std::max(a, b), shape, false};
    }

    static void FindOverlaps(std::vector<CSegmentEntry>& entries, CSegmentEntry::Shape shape) {
        std::vector<CLineSegment> segments;
        for (size_t i = 0; i < entries.size(); ++i) {
            const CSegmentEntry& entry = entries[i];
            if (entry.shape == shape) {
                segments.push_back(
                    {LineKey(entry.line), static_cast<uint32_t>(i), entry.lo, entry.hi});
            }
        }
        SortByLine(segments);
        CSegmentsOnLine kept;
        for (size_t k = 0; k < segments.size(); ++k) {
            const CLineSegment& segment = segments[k];
            if (k > 0 && segment.line != segments[k - 1].line) {
                kept.Clear();
            }
            entries[segment.entry].overlaps = kept.OverlapsOrKeep(segment.lo, segment.hi);
        }
    }

    static void TakeSlot(CVertex* point, CConnection* connection) {
        if (point->IsPin()) {
            return;
        }
        if (point->firstConnection == nullptr) {
            point->firstConnection = connection;
        } else if (point->secondConnection == nullptr) {
            point->secondConnection = connection;
        }
    }

    void CheckVertices() {
        for (CVertex* vertex : page.vertices) {
            ORV_CHECK(vertex->connectionCount >= 1, "ERR444");
            if (vertex->connectionCount == 2) {
                const CConnection* a = vertex->firstConnection;
                const CConnection* b = vertex->secondConnection;
                CPoint a1 = a->id1->GetAbsPos();
                CPoint a2 = a->id2->GetAbsPos();
                CPoint b1 = b->id1->GetAbsPos();
                CPoint b2 = b->id2->GetAbsPos();
                if ((a1.x == a2.x && b1.x == b2.x) || (a1.y == a2.y && b1.y == b2.y)) {
                    counters.middleVertices += 1;
                    vertex->selected = 1;
                    Report({FINDING_MIDDLE_VERTEX, nullptr, nullptr, vertex, nullptr});
                }
            } else if (vertex->connectionCount == 1) {
                counters.singleVertices += 1;
                vertex->selected = 1;
                Report({FINDING_SINGLE_VERTEX, nullptr, nullptr, vertex, nullptr});
            }
        }
    }

    // The placement and the texts of every component, on one walk. The text findings are
    // counted and reported after all placement findings, as their own pass would: they wait in
    // a list meanwhile.
    void CheckComponents() {
        CRect area = page.GetPageRect();
        for (CComponent* component : page.components) {
            const CRect& box = component->pos;
            if (box.left < area.left || box.right >= area.right || box.top < area.top ||
                box.bottom >= area.bottom) {
                component->selected = 1;
                counters.outOfPage += 1;
                Report({FINDING_OUT_OF_PAGE, component, nullptr, nullptr, nullptr});
            }
            for (CConnectionPoint* pin : component->pins) {
                ORV_CHECK(pin->connectionCount == 0 || pin->connectionCount == 1, "ERR445");
                if (pin->connectionCount == 0) {
                    pin->selected = 1;
                    counters.unconnectedPins += 1;
                    Report({FINDING_UNCONNECTED_PIN, component, pin, nullptr, nullptr});
                }
            }
            CheckTexts(component);
        }
        for (const TextFinding& error : textErrors) {
            error.component->selected = 1;
            if (error.pin != nullptr) {
                error.pin->selected = 1;
            }
            counters.textErrors += 1;
            Report(
                {FINDING_TEXT_ERROR, error.component, error.pin, nullptr, nullptr, error.detail});
        }
    }

    void TextError(CComponent* component, CConnectionPoint* pin, const char* detail) {
        textErrors.push_back({component, pin, detail});
    }

    void CheckTexts(CComponent* component) {
        const CComponentType* type = component->type;
        if (type->fixedConnection && component->pins.empty()) {
            return;
        }
        // A plain type is drawn from its texts, so every text is needed; a type with an image
        // or a drawing shows itself, and only its title is wanted.
        bool plain = !type->HasImage() && type->drawing.empty();
        if (plain) {
            if (component->innerText.empty() || component->outerText.empty()) {
                TextError(component, nullptr, "inner text or title missing");
            }
            for (CConnectionPoint* pin : component->pins) {
                if (pin->innerText.empty() || pin->outerText.empty()) {
                    TextError(component, pin, "pin text missing");
                }
            }
            return;
        }
        if (!component->innerText.empty()) {
            TextError(component, nullptr, "inner text not wanted");
        }
        if (component->outerText.empty() && !component->NoTitle) {
            TextError(component, nullptr, "title missing");
        }
        for (CConnectionPoint* pin : component->pins) {
            if (!pin->innerText.empty() || !pin->outerText.empty()) {
                TextError(component, pin, "pin text not wanted");
            }
        }
    }

    CPage& page;
    CheckCounters& counters;
    CheckListener* listener;
    struct TextFinding {
        CComponent* component;
        CConnectionPoint* pin;
        const char* detail;
    };
    std::vector<TextFinding> textErrors;
};

} // namespace

void CPage::Check(CheckCounters& counters, CheckListener* listener) {
    CPageChecker(*this, counters, listener).Run();
}
