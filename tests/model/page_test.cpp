/*
 * Checks the diagram's page list and single pages: new-diagram defaults, page naming, reordering,
 * deletion and restore, the modified state, the centred page rectangle, point numbering and its
 * index map, the wiring integrity check and the linked object list. PageWiringTest builds objects
 * by hand and raises connectionCount itself, so the counts the integrity check compares are set
 * directly and not through page edits. EXPECT_DEATH runs each fatal call in a child process, so
 * the objects under test stay unchanged in the test itself.
 */
#include "model/diagram.h"
#include "model/objectlist.h"
#include "model/page.h"
#include "model/testlibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> PageNames(const CDiagram& diagram) {
    std::vector<std::string> names;
    for (const CPage* page : diagram.pages) {
        names.push_back(page->name);
    }
    return names;
}

TEST(Diagram, NewDiagramDefaults) {
    CDiagram diagram;
    ASSERT_EQ(diagram.pages.size(), 1u);
    EXPECT_EQ(diagram.pages.front()->name, "Page 1");
    EXPECT_EQ(diagram.width, 2100);
    EXPECT_EQ(diagram.height, 2970);
    EXPECT_EQ(diagram.fontsize, 12);
    EXPECT_EQ(diagram.version, "1.0");
    EXPECT_EQ(diagram.fontname, "");
    EXPECT_EQ(diagram.name, "");
    EXPECT_FALSE(diagram.IsModified());
}

// A given name is kept, and an empty or missing one becomes Page N, N being the page count after
// adding. Here the empty name gives the third page Page 3, and the default gives the fourth page
// Page 4, although one page already has that name.
TEST(Diagram, AddPageNamesByCountEvenWhenTheNameExists) {
    CDiagram diagram;
    diagram.AddPage("Page 4");
    diagram.AddPage("");
    diagram.AddPage();
    EXPECT_EQ(PageNames(diagram),
              (std::vector<std::string>{"Page 1", "Page 4", "Page 3", "Page 4"}));
}

// Each move swaps a page with the one after it, and the last page goes to the front: P1 P2 P3
// becomes P3 P1 P2, then P1 P3 P2, then P3 P1 P2 again.
TEST(Diagram, MovePageLaterCyclesThroughEveryPosition) {
    CDiagram diagram;
    CPage* p2 = diagram.AddPage("P2");
    CPage* p3 = diagram.AddPage("P3");
    CPage* p1 = diagram.pages.front();
    p1->name = "P1";
    diagram.MovePageLater(p3);
    EXPECT_EQ(PageNames(diagram), (std::vector<std::string>{"P3", "P1", "P2"}));
    diagram.MovePageLater(p3);
    EXPECT_EQ(PageNames(diagram), (std::vector<std::string>{"P1", "P3", "P2"}));
    diagram.MovePageLater(p1);
    EXPECT_EQ(PageNames(diagram), (std::vector<std::string>{"P3", "P1", "P2"}));
    EXPECT_EQ(diagram.GetPageAt(0), p3);
    EXPECT_EQ(diagram.GetPageAt(2), p2);
    EXPECT_EQ(diagram.GetPageAt(3), nullptr);
    EXPECT_EQ(diagram.GetPageAt(-1), p3);
    CPage stranger(&diagram);
    EXPECT_DEATH(diagram.MovePageLater(&stranger), "ERR434");
    EXPECT_DEATH(diagram.MovePageLater(nullptr), "ERR433");
}

// The only page cannot be deleted, and the refusal leaves the diagram unmodified. A deleted page
// keeps its vertices and its journal; RestoreDeletedPage appends it after the remaining pages and
// returns nullptr once nothing is left to restore.
TEST(Diagram, DeletedPageComesBackLastWithItsContentsAndHistory) {
    CDiagram diagram;
    EXPECT_FALSE(diagram.DeletePage(diagram.pages.front()));
    EXPECT_EQ(diagram.pages.size(), 1u);
    EXPECT_FALSE(diagram.IsModified());

    CPage* first = diagram.pages.front();
    diagram.AddPage();
    auto* vertex = new CVertex(first);
    first->vertices.push_back(vertex);
    first->journal.Log(LOG_POINT_CREATED, vertex);
    // Drops the change logged for the vertex, so the modified state seen next comes from the
    // deletion alone.
    diagram.ClearModified();
    EXPECT_TRUE(diagram.DeletePage(first));
    EXPECT_TRUE(diagram.IsModified());
    EXPECT_EQ(PageNames(diagram), (std::vector<std::string>{"Page 2"}));
    EXPECT_EQ(diagram.RestoreDeletedPage(), first);
    EXPECT_EQ(PageNames(diagram), (std::vector<std::string>{"Page 2", "Page 1"}));
    EXPECT_EQ(first->vertices.front(), vertex);
    EXPECT_TRUE(first->journal.CanUndo());
    EXPECT_EQ(diagram.RestoreDeletedPage(), nullptr);
}

// Unsaved journal steps in either direction make the diagram modified: undoing past the saved
// point leaves unsavedSteps at -1, which still counts. SetModified raises the flag with no journal
// step.
TEST(Diagram, ModifiedStateFollowsTheJournalsAndTheFlag) {
    CDiagram diagram;
    CPage* page = diagram.pages.front();
    auto* vertex = new CVertex(page);
    page->vertices.push_back(vertex);
    page->journal.Log(LOG_POINT_CHANGED, vertex);
    EXPECT_TRUE(diagram.IsModified());
    diagram.ClearModified();
    EXPECT_FALSE(diagram.IsModified());
    page->journal.Undo(*page);
    EXPECT_EQ(page->journal.unsavedSteps, -1);
    EXPECT_TRUE(diagram.IsModified());
    diagram.ClearModified();
    diagram.SetModified();
    EXPECT_TRUE(diagram.IsModified());
}

TEST(Diagram, RemoveAllPagesKeepsTheOtherFields) {
    CDiagram diagram;
    diagram.AddPage();
    diagram.DeletePage(diagram.pages.front());
    diagram.name = "kept";
    diagram.RemoveAllPages();
    EXPECT_TRUE(diagram.pages.empty());
    EXPECT_TRUE(diagram.deletedPages.empty());
    EXPECT_EQ(diagram.name, "kept");
}

// The rectangle spans half the size on each side of the origin, halved by integer division: 2100
// by 2970 gives 1050 and 1485, and 2101 by 11 gives 1050 and 5.
TEST(Page, PageRectIsCentredAndTruncated) {
    CDiagram diagram;
    CPage* page = diagram.pages.front();
    EXPECT_EQ(page->GetPageRect(), (CRect{-1050, -1485, 1050, 1485}));
    page->width = 2101;
    page->height = 11;
    EXPECT_EQ(page->GetPageRect(), (CRect{-1050, -5, 1050, 5}));
}

// The library is declared first, so it exists when the diagram is built with it and outlives the
// diagram. page is bound only after the diagram exists.
class PageWiringTest : public ::testing::Test {
  protected:
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    CPage& page = *diagram.pages.front();

    CComponent* AddResistor(int left, int top) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        component->pos = {left, top, left, top};
        component->SetType(library->FindType("Resistor"));
        return component;
    }
    CVertex* AddVertex(int x, int y) {
        auto* vertex = new CVertex(&page);
        vertex->pos = {x, y};
        page.vertices.push_back(vertex);
        return vertex;
    }
    // This bypasses the page's own connection call, so both ends' counts are raised here to keep
    // them in step for the integrity check.
    CConnection* Connect(CVertex* a, CVertex* b) {
        auto* connection = new CConnection(&page);
        connection->id1 = a;
        connection->id2 = b;
        a->connectionCount++;
        b->connectionCount++;
        page.connections.push_back(connection);
        return connection;
    }
};

// Components count from 1 in list order, and a pin gets its component's number times 65536 plus
// its place counted from 1, so the third resistor's second pin is 196610. Free vertices count 1, 2
// in list order.
TEST_F(PageWiringTest, NumberPointsAndBuildIndexMap) {
    AddResistor(0, 0);
    AddResistor(100, 0);
    CComponent* third = AddResistor(200, 0);
    CVertex* v1 = AddVertex(1, 1);
    CVertex* v2 = AddVertex(2, 2);
    page.NumberPoints();
    EXPECT_EQ(third->pins.back()->fileId, 3 * 65536 + 2);
    EXPECT_EQ(v1->fileId, 1);
    EXPECT_EQ(v2->fileId, 2);
    v2->fileId = 1; // a repeated number finds the later point
    page.BuildIndexMap();
    EXPECT_EQ(page.indexMap.Find(1), v2);
    EXPECT_EQ(page.indexMap.Find(3 * 65536 + 2), third->pins.back());
    EXPECT_EQ(page.indexMap.Find(7), nullptr);
}

// The later of two points with one number is found, whether each came by its place or not.
TEST(PointIndexMap, TheLaterPointWithANumberWins) {
    CDiagram diagram;
    CPage* page = diagram.pages.front();
    // The map keys each point by its fileId. The places passed to AddPin and AddVertex do not
    // change the key.
    auto point = [&](int fileId) {
        auto* vertex = new CVertex(page);
        page->vertices.push_back(vertex);
        vertex->fileId = fileId;
        return vertex;
    };
    CPointIndexMap map;
    CVertex* p1 = point(65537);
    CVertex* p2 = point(7);
    CVertex* q1 = point(131073);
    CVertex* q2 = point(131073);
    CVertex* v1 = point(7);
    CVertex* v2 = point(2);
    CVertex* v3 = point(65537);
    map.AddPin(p1, 1, 1); // by its place
    map.AddPin(p2, 1, 2); // numbered otherwise
    map.AddPin(q1, 1, 3); // takes the number of the first pin of component 2 ...
    map.AddPin(q2, 2, 1); // ... which comes later and wins
    map.AddVertex(v1, 1);
    map.AddVertex(v2, 2);
    EXPECT_EQ(map.Find(65537), p1);
    EXPECT_EQ(map.Find(65538), nullptr);
    EXPECT_EQ(map.Find(131073), q2);
    // v1 also carries 7 and was added after p2, so the later vertex wins over the pin.
    EXPECT_EQ(map.Find(7), v1);
    EXPECT_EQ(map.Find(2), v2);
    EXPECT_EQ(map.Find(1), nullptr);
    EXPECT_EQ(map.Find(196609), nullptr);
    map.AddVertex(v3, 3);
    EXPECT_EQ(map.Find(65537), v3);
    map.Clear();
    EXPECT_EQ(map.Find(2), nullptr);
    EXPECT_EQ(map.Find(65537), nullptr);
    // A cleared map holds nothing and is filled again for the next page read.
    map.AddPin(p1, 1, 1);
    map.AddVertex(v2, 1);
    EXPECT_EQ(map.Find(65537), p1);
    EXPECT_EQ(map.Find(2), v2);
    EXPECT_EQ(map.Find(7), nullptr);
    EXPECT_EQ(CPointIndexMap().Find(7), nullptr);
}

// The free vertex, the pin with two connections and the loop each stop CheckIntegrity with a code
// of their own. A count mismatch is only reported by FindWiringFault here, and Recount clears it.
TEST_F(PageWiringTest, CheckIntegrityFindsEachFault) {
    page.CheckIntegrity(); // an empty page passes
    CComponent* r = AddResistor(0, 0);
    CVertex* v = AddVertex(0, 0);
    EXPECT_EQ(page.FindWiringFault().kind, CWiringFault::UNCONNECTED_FREE_VERTEX);
    EXPECT_DEATH(page.CheckIntegrity(), "ERR1035");
    Connect(r->pins.front(), v);
    page.CheckIntegrity();
    CVertex* w = AddVertex(5, 5);
    Connect(r->pins.front(), w);
    CWiringFault fault = page.FindWiringFault();
    EXPECT_EQ(fault.kind, CWiringFault::PIN_WITH_MANY_CONNECTIONS);
    EXPECT_EQ(fault.point, r->pins.front());
    EXPECT_DEATH(page.CheckIntegrity(), "ERR1034");
    // This makes a loop from w to w. Recount makes the counts match it, so the loop is the fault
    // left to report.
    page.connections.back()->id1 = w;
    page.Recount();
    EXPECT_EQ(page.FindWiringFault().kind, CWiringFault::CONNECTION_TO_ITSELF);
    EXPECT_DEATH(page.CheckIntegrity(), "ERR1036");
    // Without a Recount, w is still counted twice for the loop and v only once, so the counts no
    // longer match the connections.
    page.connections.back()->id1 = v;
    EXPECT_EQ(page.FindWiringFault().kind, CWiringFault::VERTEX_COUNT_MISMATCH);
    page.Recount();
    EXPECT_EQ(v->connectionCount, 2);
    EXPECT_EQ(r->pins.front()->connectionCount, 1);
    page.CheckIntegrity();
}

// Items derive from CListHook and are linked in place. Append moves every item of the other list
// to the end and leaves that list empty.
TEST(ObjectList, KeepsOrderAndRemovesFromAnywhere) {
    struct Item : CListHook {
        explicit Item(int v) : value(v) {}
        int value;
    };
    Item a(1), b(2), c(3), d(4);
    CObjectList<Item> list;
    list.push_back(&b);
    list.push_front(&a);
    list.push_back(&d);
    list.insert_after(&b, &c);
    auto values = [&] {
        std::vector<int> out;
        for (Item* item : list) {
            out.push_back(item->value);
        }
        return out;
    };
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4}));
    list.remove(&c);
    list.remove(&a);
    EXPECT_EQ(values(), (std::vector<int>{2, 4}));
    EXPECT_FALSE(list.contains(&a));
    EXPECT_TRUE(list.contains(&d));
    // The end iterator can be stepped back, which gives the last item.
    EXPECT_EQ(*--list.end(), &d);
    EXPECT_DEATH(list.remove(&a), "ERR1061");
    CObjectList<Item> other;
    other.push_back(&a);
    list.Append(other);
    EXPECT_EQ(values(), (std::vector<int>{2, 4, 1}));
    EXPECT_TRUE(other.empty());
    // Empties the list before the stack items it links go out of scope.
    list.clear();
}

} // namespace
