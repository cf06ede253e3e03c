/*
 * Tests the page check, which counts zero-length and overlapping connections, middle and single
 * vertices, components off the page, unconnected pins and text errors, and selects what it finds.
 * Each test builds a page through CheckTest's helpers, runs Check on fresh counters, and reads
 * both the counters and the selected flags left on objects. The fixture adds three types that
 * differ only in a drawing, a pixel array or fixedConnection, because the text rules depend on how
 * a type is drawn. ReferenceOverlaps recomputes overlaps the plain way and is compared with the
 * check on random and crowded pages.
 */
#include "model/pagecheck.h"

#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/randomedits.h"
#include "model/testlibrary.h"
#include "model/vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class CheckTest : public ::testing::Test {
  protected:
    // Member initializers run before this body, so the library and the diagram already exist when
    // the types are added.
    CheckTest() {
        AddTestType(*library, "Drawn", 40, 20, false, {});
        library->FindType("Drawn")->drawing = "0 0 m 1 1 l s";
        AddTestType(*library, "Pictured", 40, 20, false, {});
        library->FindType("Pictured")->pixels = {0, 0, 0, 0};
        AddTestType(*library, "Bare", 40, 20, false, {});
        library->FindType("Bare")->fixedConnection = 1;
    }

    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    CPage& page = *diagram.pages.front();

    CVertex* Vertex(CPage& on, int x, int y) {
        auto* vertex = new CVertex(&on);
        vertex->pos = {x, y};
        on.vertices.push_back(vertex);
        return vertex;
    }
    // Each end is a new vertex, so two wires meeting at one point never share a vertex there, and
    // each lone end counts as a single vertex.
    CConnection* Wire(CPoint a, CPoint b) {
        page.AddConnection(Vertex(page, a.x, a.y), Vertex(page, b.x, b.y));
        return page.connections.back();
    }
    CComponent* Place(const char* typeName, CRect box, const char* inner, const char* outer) {
        CComponent* component = page.AddComponent();
        component->pos = box;
        component->SetType(library->FindType(typeName));
        component->innerText = inner;
        component->outerText = outer;
        return component;
    }
    // Check adds to the counters it is given, so each run starts from zeroed counters.
    CheckCounters Run() {
        CheckCounters counters;
        page.Check(counters);
        return counters;
    }
    std::vector<const CConnection*> SelectedConnections() const {
        std::vector<const CConnection*> selected;
        for (const CConnection* connection : page.connections) {
            if (connection->selected) {
                selected.push_back(connection);
            }
        }
        return selected;
    }
};

// The fields are set in member order with zero-length first, but the report lists overlaps before
// zero-length and ends each line with CR LF.
TEST(CheckReport, CountersInTheReportOrder) {
    CheckCounters counters{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(FormatCheckReport(counters),
              "Found :\r\n2 colinear or overlap connections\r\n1 zero-length connections\r\n"
              "3 middle vertex\r\n4 single vertex\r\n5 unconnected pins\r\n"
              "6 out of page components\r\n7 text property errors\r\nfor all page(s)");
    EXPECT_FALSE(counters.IsClean());
    EXPECT_TRUE(CheckCounters{}.IsClean());
}

// The dot lies inside the vertical wire, yet it is neither an overlap nor overlapped, because a
// zero-length connection is counted apart and never taken as a segment. Its two end vertices are
// selected, and the connection is not.
TEST_F(CheckTest, AZeroLengthConnectionSelectsItsEndsAndIsNoSegment) {
    CConnection* dot = Wire({0, 10}, {0, 10});
    CConnection* across = Wire({0, 0}, {0, 20});
    CheckCounters counters = Run();
    EXPECT_EQ(counters.zeroLength, 1);
    EXPECT_EQ(counters.overlapping, 0);
    EXPECT_FALSE(dot->selected);
    EXPECT_TRUE(dot->id1->selected && dot->id2->selected);
    EXPECT_FALSE(across->selected);
}

// An overlap needs shared length on one horizontal or vertical line. Touching end to end,
// parallel, crossing and slanted wires do not count, whatever the order of the ends. The later
// wire in the list is the one counted and selected, whether it lies inside the earlier one or
// contains it. A wire meeting two kept ones is counted once.
TEST_F(CheckTest, OverlapsOfHorizontalAndVerticalConnections) {
    struct Case {
        const char* name;
        std::vector<std::pair<CPoint, CPoint>> wires;
        std::vector<int> overlapping; // positions in the list
    } cases[] = {
        {"later one overlaps", {{{0, 0}, {0, 20}}, {{0, 10}, {0, 30}}}, {1}},
        {"end to end", {{{0, 0}, {0, 10}}, {{0, 10}, {0, 20}}}, {}},
        {"inside", {{{0, 0}, {0, 30}}, {{0, 10}, {0, 20}}}, {1}},
        {"containing", {{{0, 10}, {0, 20}}, {{0, 0}, {0, 30}}}, {1}},
        {"ends reversed", {{{0, 20}, {0, 0}}, {{0, 30}, {0, 10}}}, {1}},
        {"same segment", {{{0, 0}, {0, 20}}, {{0, 20}, {0, 0}}}, {1}},
        {"parallel lines", {{{0, 0}, {0, 20}}, {{5, 0}, {5, 20}}}, {}},
        {"horizontal", {{{0, 0}, {20, 0}}, {{10, 0}, {30, 0}}}, {1}},
        {"crossing", {{{0, -10}, {0, 10}}, {{-10, 0}, {10, 0}}}, {}},
        {"slanted", {{{0, 0}, {20, 20}}, {{0, 0}, {20, 20}}}, {}},
        // The overlapping one is not kept, so the third meets only the first.
        {"overlapping one not kept",
         {{{0, 0}, {0, 10}}, {{0, 5}, {0, 30}}, {{0, 20}, {0, 30}}},
         {1}},
        {"between two kept", {{{0, 0}, {0, 10}}, {{0, 20}, {0, 30}}, {{0, 5}, {0, 25}}}, {2}},
    };
    for (const Case& c : cases) {
        page.DeleteContents();
        std::vector<const CConnection*> wires;
        for (const auto& [a, b] : c.wires) {
            wires.push_back(Wire(a, b));
        }
        std::vector<const CConnection*> expected;
        for (int position : c.overlapping) {
            expected.push_back(wires[static_cast<size_t>(position)]);
        }
        CheckCounters counters = Run();
        EXPECT_EQ(counters.overlapping, static_cast<int>(expected.size())) << c.name;
        EXPECT_EQ(SelectedConnections(), expected) << c.name;
    }
}

// A middle vertex joins two connections on one horizontal or vertical line, even when they fold
// back. A corner, or two slanted connections in a line, is not middle. The two outer ends are
// single vertices in every case.
TEST_F(CheckTest, MiddleVerticesAreBetweenTwoConnectionsOfOneDirection) {
    struct Case {
        const char* name;
        CPoint a, b;
        int middle;
    } cases[] = {
        {"corner", {-10, 0}, {0, 10}, 0},       {"straight", {-10, 0}, {10, 0}, 1},
        {"folded back", {-10, 0}, {-20, 0}, 1}, {"vertical", {0, -10}, {0, 10}, 1},
        {"slanted", {-10, -10}, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        page.DeleteContents();
        CVertex* middle = Vertex(page, 0, 0);
        page.AddConnection(Vertex(page, c.a.x, c.a.y), middle);
        page.AddConnection(middle, Vertex(page, c.b.x, c.b.y));
        CheckCounters counters = Run();
        EXPECT_EQ(counters.middleVertices, c.middle) << c.name;
        EXPECT_EQ(middle->selected, c.middle) << c.name;
        EXPECT_EQ(counters.singleVertices, 2) << c.name;
    }
}

TEST_F(CheckTest, OneWireBetweenTwoFreeVerticesGivesTwoSingleVertices) {
    CConnection* wire = Wire({0, 0}, {50, 20});
    CheckCounters counters = Run();
    CheckCounters expected;
    expected.singleVertices = 2;
    // Comparing whole reports checks that every other counter stays zero.
    EXPECT_EQ(FormatCheckReport(counters), FormatCheckReport(expected));
    EXPECT_TRUE(wire->id1->selected && wire->id2->selected);
    EXPECT_FALSE(wire->selected);
}

TEST_F(CheckTest, ComponentsOutsideThePageAndOpenPins) {
    // The default page is (-1050, -1485, 1050, 1485); right and bottom edges count as outside.
    CComponent* atLeft = Place("Drawn", {-1050, 0, -1010, 20}, "", "T");
    CComponent* atRight = Place("Drawn", {1010, 0, 1050, 20}, "", "T");
    CComponent* atBottom = Place("Drawn", {0, 1465, 40, 1485}, "", "T");
    CComponent* atTop = Place("Drawn", {0, -1486, 40, -1466}, "", "T");
    CConnectionPoint* open = atLeft->AddPin(0, 10);
    CConnectionPoint* wired = atLeft->AddPin(40, 10);
    // Only the pin at 40, 10 gets a wire. The one at 0, 10 stays open and is the only unconnected
    // pin.
    page.AddConnection(wired, Vertex(page, -900, 10));
    CheckCounters counters = Run();
    EXPECT_EQ(counters.outOfPage, 3);
    EXPECT_FALSE(atLeft->selected);
    EXPECT_TRUE(atRight->selected && atBottom->selected && atTop->selected);
    EXPECT_EQ(counters.unconnectedPins, 1);
    EXPECT_TRUE(open->selected);
    EXPECT_FALSE(wired->selected);
}

// On R, a component or a pin with either text empty is an error, counted once per object: the
// fourth case gives 1 for the component and 2 for its pins. Drawn needs an outer title unless
// NoTitle is set and takes no inner text, so "x" with no title gives 2; of its pins ("a","") and
// ("",""), only one is an error. Pictured takes no inner text, and Bare, with fixedConnection set,
// needs neither text.
TEST_F(CheckTest, TextRulesDependOnHowTheTypeIsDrawn) {
    struct Case {
        const char* type;
        const char* inner;
        const char* outer;
        int noTitle;
        std::vector<std::pair<const char*, const char*>> pins;
        int errors;
    } cases[] = {
        {"R", "x", "y", 0, {{"a", "b"}}, 0},
        {"R", "x", "y", 0, {{"a", ""}}, 1},
        {"R", "", "", 0, {}, 1},
        {"R", "", "y", 0, {{"", ""}, {"a", ""}, {"a", "b"}}, 3},
        {"Drawn", "", "", 1, {}, 0},
        {"Drawn", "", "", 0, {}, 1},
        {"Drawn", "x", "", 0, {}, 2},
        {"Drawn", "", "T", 0, {{"a", ""}, {"", ""}}, 1},
        {"Pictured", "", "T", 0, {}, 0},
        {"Pictured", "x", "T", 0, {}, 1},
        {"Bare", "", "", 0, {}, 0},
    };
    for (const Case& c : cases) {
        page.DeleteContents();
        CComponent* component = Place(c.type, {0, 0, 40, 20}, c.inner, c.outer);
        component->NoTitle = c.noTitle;
        std::vector<CConnectionPoint*> flagged;
        for (const auto& [inner, outer] : c.pins) {
            CConnectionPoint* pin = component->AddPin(0, 10);
            pin->innerText = inner;
            pin->outerText = outer;
            page.AddConnection(pin, Vertex(page, -20, 10));
        }
        CheckCounters counters = Run();
        EXPECT_EQ(counters.textErrors, c.errors)
            << c.type << " \"" << c.inner << "\" \"" << c.outer << "\"";
        // A pin's text error selects its component too: the second case has only a pin error and
        // still expects the component selected.
        EXPECT_EQ(component->selected, c.errors > 0 ? 1 : 0) << c.type;
    }
}

// Check clears the selection of the page it checks and saves it in previousSelected. The counts
// from two pages add into one set of counters, and the check logs no journal step and leaves the
// diagram unmodified.
TEST_F(CheckTest, EachPageCheckClearsItsOwnSelectionAndTheCountsAdd) {
    CPage* second = diagram.AddPage();
    Wire({0, 0}, {10, 0})->selected = 1;
    CComponent* box = Place("Drawn", {0, 0, 40, 20}, "", "T");
    box->selected = 1;
    second->AddConnection(Vertex(*second, 0, 0), Vertex(*second, 0, 10));
    CVertex* stale = second->vertices.front();
    int steps = page.journal.StepCount();

    CheckCounters counters;
    page.Check(counters);
    EXPECT_FALSE(page.connections.front()->selected);
    EXPECT_FALSE(box->selected);
    EXPECT_EQ(box->previousSelected, 1);
    // Cleared by hand, so the selection seen next can only come from the second page's check.
    stale->selected = 0;
    second->Check(counters);
    EXPECT_EQ(counters.singleVertices, 4);
    EXPECT_TRUE(stale->selected);
    EXPECT_EQ(page.journal.StepCount(), steps);
    EXPECT_EQ(diagram.modified, 0);
}

// Findings reach the listener in this order: zero-length, overlaps, single vertices, components
// off the page, unconnected pins, then text errors. The six single vertices are the ends of the
// three wires, the dot's included. The off-page R component has empty texts and a pin with empty
// texts, which gives one text error each.
TEST_F(CheckTest, TheListenerHearsEveryCountedFinding) {
    class Collector : public CheckListener {
      public:
        void Found(const CheckFinding& finding) override { kinds.push_back(finding.kind); }
        std::vector<CheckFindingKind> kinds;
    } collector;
    Wire({0, 0}, {0, 0});
    Wire({0, 0}, {0, 20});
    Wire({0, 5}, {0, 10});
    CComponent* out = Place("R", {2000, 0, 2040, 20}, "", "");
    out->AddPin(0, 10);
    CheckCounters counters;
    page.Check(counters, &collector);
    std::vector<CheckFindingKind> expected = {
        FINDING_ZERO_LENGTH,     FINDING_OVERLAPPING,   FINDING_SINGLE_VERTEX,
        FINDING_SINGLE_VERTEX,   FINDING_SINGLE_VERTEX, FINDING_SINGLE_VERTEX,
        FINDING_SINGLE_VERTEX,   FINDING_SINGLE_VERTEX, FINDING_OUT_OF_PAGE,
        FINDING_UNCONNECTED_PIN, FINDING_TEXT_ERROR,    FINDING_TEXT_ERROR};
    EXPECT_EQ(collector.kinds, expected);
    // Every counted finding is heard once, so the sum of the counters equals the number of
    // findings.
    EXPECT_EQ(counters.zeroLength + counters.overlapping + counters.singleVertices +
                  counters.outOfPage + counters.unconnectedPins + counters.textErrors,
              static_cast<int>(expected.size()));
}

// The overlap test as a sorted array with insertion, the plain way: the check must give the
// same answers on any page.
int ReferenceOverlaps(const CPage& page, std::set<const CConnection*>& overlapping) {
    // A segment is its fixed coordinate on the line and its span from lo to hi along that line.
    struct Segment {
        int line, lo, hi;
    };
    std::vector<Segment> vertical;
    std::vector<Segment> horizontal;
    int count = 0;
    for (const CConnection* connection : page.connections) {
        CPoint p1 = connection->id1->GetAbsPos();
        CPoint p2 = connection->id2->GetAbsPos();
        // Zero-length and slanted connections are not segments, as in the check.
        if (p1 == p2 || (p1.x != p2.x && p1.y != p2.y)) {
            continue;
        }
        bool isVertical = p1.x == p2.x;
        std::vector<Segment>& kept = isVertical ? vertical : horizontal;
        Segment s = isVertical ? Segment{p1.x, std::min(p1.y, p2.y), std::max(p1.y, p2.y)}
                               : Segment{p1.y, std::min(p1.x, p2.x), std::max(p1.x, p2.x)};
        // Kept segments are sorted by line and then by lo, and they never overlap each other, so
        // only the two neighbours of the insertion point can overlap the new one. For example,
        // with 0..10 and 20..30 kept on one line and 5..25 new, i is 1, and the predecessor's hi
        // of 10 exceeds 5, so the new segment overlaps.
        size_t i = 0;
        while (i < kept.size() &&
               (kept[i].line < s.line || (kept[i].line == s.line && kept[i].lo <= s.lo))) {
            ++i;
        }
        // The comparisons are strict, so a kept segment that ends where the new one starts only
        // touches it.
        bool overlaps = (i > 0 && kept[i - 1].line == s.line && kept[i - 1].hi > s.lo) ||
                        (i < kept.size() && kept[i].line == s.line && kept[i].lo < s.hi);
        if (overlaps) {
            ++count;
            overlapping.insert(connection);
        } else {
            kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(i), s);
        }
    }
    return count;
}

// Each of the 150 seeded pages is checked against ReferenceOverlaps for both the count and the set
// of selected connections. A failure names its seed so the page can be rebuilt.
TEST_F(CheckTest, OverlapsMatchTheSortedArrayOnRandomPages) {
    int total = 0;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        page.DeleteContents();
        SeededChooser choose(seed);
        // Coordinates lie on a grid of step 10, so ends often coincide.
        auto coordinate = [&] { return 10 * choose.Below(11); };
        // Wires on a small grid, most of them horizontal or vertical, some ending at pins, and
        // some split where they lie, so that segments meet, touch, nest and overlap.
        for (int i = 0; i < 30; ++i) {
            CVertex* a = Vertex(page, coordinate(), coordinate());
            CVertex* b = Vertex(page, coordinate(), coordinate());
            // Unless Below(5) gives 0, one coordinate of a is copied into one of b. When the axes
            // match, the wire becomes horizontal or vertical.
            if (choose.Below(5) != 0) {
                (choose.Below(2) == 0 ? b->pos.x : b->pos.y) =
                    choose.Below(2) == 0 ? a->pos.x : a->pos.y;
            }
            page.AddConnection(a, b);
        }
        for (int i = 0; i < 3; ++i) {
            CComponent* box = Place("R", {coordinate(), coordinate(), 0, 0}, "x", "y");
            box->pos.right = box->pos.left + 20;
            box->pos.bottom = box->pos.top + 10;
            // Wires a pin to a vertex, so some segments end at pins and not at free vertices.
            page.AddConnection(box->AddPin(0, 10), Vertex(page, coordinate(), box->pos.bottom));
        }
        for (int i = 0; i < 10; ++i) {
            auto at = page.connections.begin();
            // Picks a connection at random and splits it at a new vertex, which need not lie on it
            // and so bends the wire.
            std::advance(at, choose.Below(static_cast<int>(page.connections.size())));
            (*at)->SplitConnection(Vertex(page, coordinate(), coordinate()));
        }
        std::set<const CConnection*> expected;
        int count = ReferenceOverlaps(page, expected);
        total += count;
        CheckCounters counters = Run();
        EXPECT_EQ(counters.overlapping, count) << "seed " << seed;
        std::vector<const CConnection*> selected = SelectedConnections();
        EXPECT_EQ(std::set<const CConnection*>(selected.begin(), selected.end()), expected)
            << "seed " << seed;
    }
    // The pages must hold overlaps for the comparison to mean anything.
    EXPECT_GT(total, 300);
}

TEST_F(CheckTest, OverlapsOnCrowdedLinesMatchTheSortedArray) {
    // One vertical and one horizontal line carrying many more kept segments than a few dozen, so
    // that the check's bookkeeping of a long line is exercised past any small-line shortcut;
    // short segments at random places touch, nest and overlap all along.
    SeededChooser choose(7);
    // Each round adds a vertical wire on x 0 and a horizontal one on y -50, with the start and the
    // length on a step of 5.
    for (int i = 0; i < 400; ++i) {
        int lo = 5 * choose.Below(400);
        int length = 5 * (1 + choose.Below(3));
        Wire({0, lo}, {0, lo + length});
        Wire({lo + length, -50}, {lo, -50}); // ends given right to left
    }
    std::set<const CConnection*> expected;
    int count = ReferenceOverlaps(page, expected);
    CheckCounters counters = Run();
    EXPECT_EQ(counters.overlapping, count);
    std::vector<const CConnection*> selected = SelectedConnections();
    EXPECT_EQ(std::set<const CConnection*>(selected.begin(), selected.end()), expected);
    // Both lines keep well over a hundred segments, and many overlap.
    EXPECT_GT(800 - count, 200);
    EXPECT_GT(count, 200);
}

} // namespace
