/*
 * Drives the page's undo journal (CUndoLog) through editing steps made the way the editor makes
 * them, then checks that undo, redo, rollback and cancel bring the page back exactly. The
 * fixture's helpers change the page's lists and connection counts and log each change in the
 * journal's order. Deletions and changes are logged before they happen, and creations once the
 * object is in its list. Snapshot renders everything undo must restore, keyed by id, so list order
 * does not matter. The tests compare snapshots, the journal's record text, step counts and the
 * unsaved-step count around Begin/End/CancelTransaction, Undo, Redo and Rollback.
 */
#include "model/diagram.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "persist/documentformat.h"
#include "persist/undolog.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Editing steps as the editor makes them: each logs before it changes, creations after.
class JournalTest : public ::testing::Test {
  protected:
    // Order matters: the diagram is built from the library, and page and journal refer into the
    // diagram's first page.
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    CPage& page = *diagram.pages.front();
    CUndoLog& journal = page.journal;

    // The creation is logged once the component is in the page's list, before its box and type are
    // set. As the tests show, the type may set the box size and add pins.
    CComponent* CreateComponent(const char* typeName, CRect box) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        journal.Log(LOG_COMPONENT_CREATED, component);
        component->pos = box;
        component->SetType(library->FindType(typeName));
        return component;
    }
    CVertex* CreateVertex(CPoint at) {
        auto* vertex = new CVertex(&page);
        vertex->pos = at;
        page.vertices.push_back(vertex);
        journal.Log(LOG_POINT_CREATED, vertex);
        return vertex;
    }
    // Each connection raises the connection count of both its ends. DeleteConnection and
    // ReplaceEnd rely on these counts.
    CConnection* Connect(CVertex* a, CVertex* b) {
        auto* connection = new CConnection(&page);
        connection->id1 = a;
        connection->id2 = b;
        a->connectionCount++;
        b->connectionCount++;
        page.connections.push_back(connection);
        journal.Log(LOG_CONNECTION_CREATED, connection);
        return connection;
    }
    // Logs before the change so the record still holds both ends. The counts then go down before
    // the connection is freed.
    void DeleteConnection(CConnection* connection) {
        journal.Log(LOG_CONNECTION_DELETED, connection);
        connection->id1->connectionCount--;
        connection->id2->connectionCount--;
        page.connections.remove(connection);
        delete connection;
    }
    // Deletes the connections at v and then every free vertex left without one.
    void DeleteConnectionsAt(const CVertex* v) {
        // The iterator moves on before the connection can be deleted, so removing it from the list
        // never invalidates the loop.
        for (auto it = page.connections.begin(); it != page.connections.end();) {
            CConnection* connection = *it++;
            if (connection->id1 == v || connection->id2 == v) {
                DeleteConnection(connection);
            }
        }
        // Removes every vertex on the page that has no connection left, not only those joined to
        // v. Each one is logged before it is freed.
        for (auto it = page.vertices.begin(); it != page.vertices.end();) {
            CVertex* vertex = *it++;
            if (vertex->connectionCount == 0) {
                journal.Log(LOG_POINT_DELETED, vertex);
                page.vertices.remove(vertex);
                delete vertex;
            }
        }
    }
    // Clears the wiring at every pin first, then deletes the pins one by one, and only then
    // deletes the component. This matches the order in which undo takes its records back.
    void DeleteComponent(CComponent* component) {
        for (CConnectionPoint* pin : component->pins) {
            DeleteConnectionsAt(pin);
        }
        // The loop takes the front each time because removing pins inside a range-for over the
        // same list would invalidate it.
        while (!component->pins.empty()) {
            CConnectionPoint* pin = component->pins.front();
            journal.Log(LOG_POINT_DELETED, pin);
            component->pins.remove(pin);
            delete pin;
        }
        journal.Log(LOG_COMPONENT_DELETED, component);
        page.components.remove(component);
        delete component;
    }
    // Logged before the end is swapped, so undo can reattach the old vertex. The counts move from
    // old to now.
    void ReplaceEnd(CConnection* connection, CVertex* old, CVertex* now) {
        journal.Log(LOG_CONNECTION_CHANGED, connection);
        (connection->id1 == old ? connection->id1 : connection->id2) = now;
        old->connectionCount--;
        now->connectionCount++;
    }

    // Everything undo must restore, by id: fields, texts, owners, ends, counts and pin order.
    std::string Snapshot() {
        std::map<int, std::string> components, points, connections;
        auto describePoint = [](const CVertex* v) {
            std::ostringstream text;
            text << "pos " << v->pos.x << "," << v->pos.y << " count " << v->connectionCount;
            if (v->IsPin()) {
                auto* pin = static_cast<const CConnectionPoint*>(v);
                text << " owner " << pin->component->id << " texts " << pin->innerText << "|"
                     << pin->outerText;
            }
            return text.str();
        };
        for (const CComponent* c : page.components) {
            std::ostringstream text;
            text << c->type->name << " " << c->pos.left << "," << c->pos.top << "," << c->pos.right
                 << "," << c->pos.bottom << " o" << c->orientation << " s" << c->title_side << " a"
                 << c->title_align << c->in_h_align << c->in_v_align << " f" << c->revertTitle
                 << c->revertInner << c->NoTitle << " " << c->innerText << "|" << c->outerText
                 << " pins";
            for (const CConnectionPoint* pin : c->pins) {
                text << " " << pin->id;
                points[pin->id] = describePoint(pin);
            }
            components[c->id] = text.str();
        }
        for (const CVertex* v : page.vertices) {
            points[v->id] = describePoint(v);
        }
        for (const CConnection* c : page.connections) {
            connections[c->id] = std::to_string(c->id1->id) + "-" + std::to_string(c->id2->id);
        }
        std::ostringstream all;
        // Components, points and connections are each printed in id order, with "--" separating
        // the three families.
        for (auto* family : {&components, &points, &connections}) {
            for (const auto& [id, text] : *family) {
                all << id << ": " << text << "\n";
            }
            all << "--\n";
        }
        return all.str();
    }
};

TEST_F(JournalTest, RecordsUseTheJournalForms) {
    CComponent* r = CreateComponent("Resistor", {10, 20, 0, 0});
    r->outerText = "R1";
    CVertex* v = CreateVertex({5, 6});
    CConnection* c = Connect(r->pins.front(), v);
    journal.Log(LOG_POINT_CHANGED, r->pins.front());
    // StepText(0) is the newest step. A pin record carries its owner and its texts.
    EXPECT_STREQ(journal.StepText(0), "<log id=2>\r\n<ConnectionPoint id=1 co_id=1  pos=\"(0,10)\" "
                                      "innerText=\"\" outerText=\"\"/>\r\n</log>\r\n");
    journal.Log(LOG_POINT_DELETED, v);
    EXPECT_STREQ(journal.StepText(0), "<log id=6>\r\n<Vertice id=3 pos=\"(5,6)\"/>\r\n</log>\r\n");
    journal.Log(LOG_CONNECTION_CHANGED, c);
    EXPECT_STREQ(journal.StepText(0), "<log id=3>\r\n<Connection id=1 id1=1 id2=3/>\r\n</log>\r\n");
    journal.Log(LOG_COMPONENT_CHANGED, r);
    // The Resistor type set the box to 60 by 20 from its top-left (10,20), giving (10,20,70,40).
    EXPECT_STREQ(journal.StepText(0),
                 "<log id=4>\r\n<Component id=1 type=\"Resistor\" pos=\"(10,20,70,40)\" "
                 "orientation=0 innerText=\"\" outerText=\"R1\" title_align=center "
                 "title_side=top revertTitle=false revertInner=false NoTitle=false "
                 "in_h_align=center in_v_align=center />\r\n</log>\r\n");
    journal.BeginTransaction();
    journal.Log(LOG_COMPONENT_CREATED, r);
    journal.Log(LOG_CONNECTION_CREATED, c);
    journal.Log(LOG_POINT_CREATED, v);
    // Inside an open transaction the records are counted one by one, yet EndTransaction turns them
    // into a single step.
    EXPECT_EQ(journal.recordCount, 3);
    journal.EndTransaction();
    // Creation records hold only the id, since undoing a creation needs nothing more than that.
    EXPECT_STREQ(journal.StepText(0), "<transaction id=1>\r\n"
                                      "<log id=8>\r\n<Component id=1/>\r\n</log>\r\n"
                                      "<log id=9>\r\n<Connection id=1/>\r\n</log>\r\n"
                                      "<log id=10>\r\n<Vertice id=3/>\r\n</log>\r\n"
                                      "</transaction>\r\n");
}

TEST_F(JournalTest, ThePositionsOfAnyObjectReadBack) {
    // Far beyond what a file may hold: the journal gives back whatever it recorded.
    CVertex* v = CreateVertex({2000000000, -2000000000});
    Connect(v, CreateVertex({0, 0}));
    // Written as -2147483647 - 1 to get INT_MIN without a literal that overflows int.
    CComponent* box = CreateComponent("R", {-2147483647 - 1, 0, 2147483647, 10});
    std::string before = Snapshot();
    journal.BeginTransaction();
    journal.Log(LOG_POINT_CHANGED, v);
    v->pos = {0, 0};
    journal.Log(LOG_COMPONENT_CHANGED, box);
    box->pos = {0, 0, 10, 10};
    journal.EndTransaction();
    journal.Undo(page);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(JournalTest, ARecordAloneAndATransactionAreOneStepEach) {
    CVertex* v = CreateVertex({0, 0});
    CVertex* w = CreateVertex({9, 9});
    Connect(v, w);
    journal.Log(LOG_POINT_CHANGED, v);
    v->pos = {1, 1};
    journal.BeginTransaction();
    for (int i = 2; i <= 4; ++i) {
        journal.Log(LOG_POINT_CHANGED, v);
        v->pos = {i, i};
    }
    journal.EndTransaction();
    journal.Undo(page);
    // A transaction's records are undone newest first, so the record holding (1,1) is replayed
    // last and wins.
    EXPECT_EQ(v->pos, (CPoint{1, 1})); // the oldest record of the three is replayed last
    journal.Undo(page);
    EXPECT_EQ(v->pos, (CPoint{0, 0}));
}

TEST_F(JournalTest, TheRingKeeps99Steps) {
    CVertex* v = CreateVertex({0, 0});
    Connect(v, CreateVertex({1, 1}));
    // One hundred logged changes on top of the creation steps. The ring keeps only the newest 99.
    for (int i = 1; i <= 100; ++i) {
        journal.Log(LOG_POINT_CHANGED, v);
        v->pos = {i, 0};
    }
    EXPECT_EQ(journal.StepCount(), 99);
    for (int i = 0; i < 99; ++i) {
        ASSERT_TRUE(journal.CanUndo());
        journal.Undo(page);
    }
    // The dropped oldest change held (0,0), so after 99 undos the position stops at (1,0) and
    // further undo does nothing.
    EXPECT_EQ(v->pos, (CPoint{1, 0}));
    EXPECT_FALSE(journal.CanUndo());
    journal.Undo(page);
    EXPECT_EQ(v->pos, (CPoint{1, 0}));
    // The slots are reused: a new step after undoing takes the freed slot.
    journal.Log(LOG_POINT_CHANGED, v);
    EXPECT_EQ(journal.StepCount(), 1);
}

TEST_F(JournalTest, AnEmptyTransactionIsAStepAndCountsAsUnsaved) {
    diagram.ClearModified();
    journal.BeginTransaction();
    EXPECT_TRUE(journal.IsTransactionEmpty());
    journal.EndTransaction();
    // An empty transaction still counts as one step and one unsaved step.
    EXPECT_EQ(journal.unsavedSteps, 1);
    std::string before = Snapshot();
    journal.Undo(page);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(journal.unsavedSteps, 0);
    // Saving and then undoing leaves the document modified.
    journal.Log(LOG_POINT_CHANGED, CreateVertex({0, 0}));
    diagram.ClearModified();
    journal.Undo(page);
    // Undoing past the save point makes the count negative, and a nonzero count leaves the diagram
    // modified.
    EXPECT_EQ(journal.unsavedSteps, -1);
    EXPECT_TRUE(diagram.IsModified());
}

// Undo re-creates a deleted component at the end of the list; redoing the creation undone after
// it must still put the created one back before it, selected as it was, and the unsaved count
// follows undo and redo alike.
TEST_F(JournalTest, RedoRestoresOrderSelectionAndTheSavePoint) {
    CComponent* a = CreateComponent("R", {0, 0, 40, 40});
    journal.BeginTransaction();
    CComponent* x = CreateComponent("Resistor", {100, 0, 140, 40});
    journal.EndTransaction();
    int xId = x->id;
    x->selected = 1;
    journal.BeginTransaction();
    DeleteComponent(a);
    journal.EndTransaction();
    diagram.ClearModified();
    std::string top = Snapshot();
    journal.Undo(page); // a comes back after x
    journal.Undo(page); // x goes
    EXPECT_EQ(journal.RedoCount(), 2);
    // Two undos after ClearModified put the save point two steps ahead, so the count reads -2 and
    // both redos bring it back to 0.
    EXPECT_EQ(journal.unsavedSteps, -2);
    journal.Redo(page);
    ASSERT_EQ(page.components.size(), 2u);
    EXPECT_EQ(page.components.front()->id, xId);
    EXPECT_EQ(page.components.front()->selected, 1);
    journal.Redo(page);
    EXPECT_EQ(Snapshot(), top);
    EXPECT_FALSE(diagram.IsModified());
    EXPECT_FALSE(journal.CanRedo());
    journal.Redo(page); // nothing left: no change
    EXPECT_EQ(Snapshot(), top);

    // A new step forgets what was undone; an undo after it can be redone again.
    journal.Undo(page);
    ASSERT_TRUE(journal.CanRedo());
    CreateVertex({5, 5});
    EXPECT_FALSE(journal.CanRedo());
    journal.Undo(page);
    journal.BeginTransaction();
    // Redo inside an open transaction is a fault that ends the program with this message.
    EXPECT_DEATH(journal.Redo(page), "ERR1141");
    journal.CancelTransaction();
    // A rollback takes a step back without keeping it for redo.
    journal.Redo(page);
    journal.Rollback(page);
    EXPECT_FALSE(journal.CanRedo());
}

// Steps of many records are redone a stretch of records at a time. A large creation and a
// large delete both come back exactly: list order, ids, selection, texts holding markup
// characters and line breaks, and the step that redo records.
TEST_F(JournalTest, LargeStepsAreRedoneExactly) {
    // Captures the page as WritePage writes it, the selection flags of every object in list order,
    // and the newest step's text, so that both order and the recorded step are compared.
    auto exact = [this]() {
        CMemoryOutputStream text;
        WritePage(page, text, false);
        std::string state(text.GetData(), text.GetLength());
        for (const CComponent* c : page.components) {
            state += "C" + std::to_string(c->id) + "s" + std::to_string(c->selected);
            for (const CConnectionPoint* pin : c->pins) {
                state += " P" + std::to_string(pin->id) + "s" + std::to_string(pin->selected);
            }
        }
        for (const CVertex* v : page.vertices) {
            state += " V" + std::to_string(v->id) + "s" + std::to_string(v->selected);
        }
        for (const CConnection* w : page.connections) {
            state += " W" + std::to_string(w->id) + "s" + std::to_string(w->selected);
        }
        return state + "\n" + (journal.CanUndo() ? journal.StepText(0) : "");
    };
    // Stays: the steps below add to a page that holds something.
    CVertex* anchor = CreateVertex({-5, -5});
    Connect(anchor, CreateVertex({-5, -10}));
    std::string empty = exact();
    journal.BeginTransaction();
    for (int i = 0; i < 150; ++i) {
        // Every third component is of type "R", and the rest are "Resistor". Odd-numbered ones get
        // markup characters and CR LF in their text and are selected.
        CComponent* c = CreateComponent(i % 3 != 0 ? "Resistor" : "R", {i * 80, 0, 0, 0});
        c->outerText = "R" + std::to_string(i) + (i % 2 != 0 ? " <a>=&amp;/>\r\nb" : "");
        c->selected = i % 2;
        CVertex* v = CreateVertex({i * 80, 100});
        v->selected = i % 2;
        // A component with pins is wired from its first pin. Otherwise its vertex hangs off the
        // anchor so that it still has a connection.
        if (!c->pins.empty()) {
            c->pins.front()->outerText = "pin\n" + std::to_string(i);
            Connect(c->pins.front(), v)->selected = i % 2;
        } else {
            Connect(anchor, v)->selected = i % 2;
        }
    }
    journal.EndTransaction();
    std::string built = exact();
    std::string builtById = Snapshot();
    journal.Undo(page);
    ASSERT_EQ(exact(), empty);
    // The full forms of 450 and more objects make several stretches.
    ASSERT_GT(std::string(journal.RedoText(0)).size(), 40000u);
    journal.Redo(page);
    ASSERT_EQ(exact(), built);

    // Deletes the odd-numbered objects, which are the selected ones.
    page.DeleteSelection();
    std::string deleted = exact();
    journal.Undo(page); // puts the deleted objects back at the ends of their lists
    EXPECT_EQ(Snapshot(), builtById);
    journal.Redo(page);
    EXPECT_EQ(exact(), deleted);
    journal.Undo(page);
    journal.Undo(page);
    EXPECT_EQ(exact(), empty);
    journal.Redo(page);
    journal.Redo(page);
    EXPECT_EQ(exact(), deleted);
}

TEST_F(JournalTest, CancelDropsTheRecordsAndBracketingMisuseIsAFault) {
    CVertex* v = CreateVertex({0, 0});
    int steps = journal.StepCount();
    journal.BeginTransaction();
    journal.Log(LOG_POINT_CHANGED, v);
    EXPECT_FALSE(journal.IsTransactionEmpty());
    journal.CancelTransaction();
    EXPECT_EQ(journal.StepCount(), steps);
    // Ending or cancelling with no open transaction, or beginning a second one, is a fault that
    // ends the program.
    EXPECT_DEATH(journal.EndTransaction(), "ERR303");
    EXPECT_DEATH(journal.CancelTransaction(), "ERR301");
    journal.BeginTransaction();
    EXPECT_DEATH(journal.BeginTransaction(), "ERR302");
    journal.EndTransaction();
}

TEST_F(JournalTest, UndoingADeletedComponentBringsBackPinsWiresAndCounts) {
    CComponent* r = CreateComponent("Resistor", {0, 0, 0, 0});
    CComponent* other = CreateComponent("R", {200, 0, 260, 40});
    CConnection* wire = Connect(r->pins.front(), CreateVertex({-50, 10}));
    Connect(r->pins.back(), CreateVertex({100, 10}));
    page.CheckIntegrity();
    int pinIds[2] = {r->pins.front()->id, r->pins.back()->id};
    int wireId = wire->id;
    std::string before = Snapshot();
    journal.BeginTransaction();
    DeleteComponent(r);
    journal.EndTransaction();
    EXPECT_EQ(page.components.size(), 1u);
    // Deleting the component's wiring left both free vertices without a connection, so
    // DeleteConnectionsAt removed them.
    EXPECT_TRUE(page.vertices.empty());
    journal.Undo(page);
    page.CheckIntegrity();
    EXPECT_EQ(Snapshot(), before);
    // Re-created at the end of the list, pins in their old order and under their old ids.
    EXPECT_EQ(page.components.front(), other);
    CComponent* back = page.components.back();
    EXPECT_EQ(back->pins.front()->id, pinIds[0]);
    EXPECT_EQ(back->pins.back()->id, pinIds[1]);
    EXPECT_EQ(static_cast<CConnection*>(page.connectionIds.FindObject(wireId))->id1,
              back->pins.front());
}

TEST_F(JournalTest, UndoingACreationRemovesThePinsThenTheComponent) {
    journal.BeginTransaction();
    CreateComponent("Tri", {0, 0, 0, 0});
    journal.EndTransaction();
    EXPECT_EQ(page.components.front()->pins.size(), 3u);
    journal.Undo(page);
    EXPECT_TRUE(page.components.empty());
    // Undoing the creation frees the ids, so a lookup by id finds nothing and the next creation
    // gets id 1 again.
    EXPECT_EQ(page.vertexIds.FindObject(1), nullptr);
    // The freed ids are issued again.
    EXPECT_EQ(CreateComponent("R", {0, 0, 10, 10})->id, 1);
}

TEST_F(JournalTest, UndoMovesARehomedPinBackToItsComponent) {
    CComponent* a = CreateComponent("R", {0, 0, 40, 20});
    CComponent* b = CreateComponent("R", {100, 0, 140, 20});
    CConnectionPoint* pin = a->AddPin(40, 10);
    std::string before = Snapshot();
    pin->Rehome(b);
    EXPECT_EQ(pin->component, b);
    journal.Undo(page);
    EXPECT_EQ(pin->component, a);
    EXPECT_EQ(a->pins.front(), pin);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(JournalTest, UndoOfAChangeOfTypeRestoresTypeSizeAndPins) {
    CComponent* box = CreateComponent("R", {0, 0, 40, 40});
    box->AddPin(0, 20);
    box->AddPin(40, 20);
    journal.BeginTransaction();
    // Rotating first means the undo of the type change must bring back a non-zero orientation as
    // well as type, size and pins.
    box->Rotate(2, {20, 20});
    journal.EndTransaction();
    std::string before = Snapshot();
    journal.BeginTransaction();
    ASSERT_TRUE(box->ChangeType(library->FindType("Resistor")));
    journal.EndTransaction();
    EXPECT_EQ(box->pins.front()->pos, (CPoint{0, 10}));
    journal.Undo(page);
    EXPECT_EQ(Snapshot(), before);
    journal.Undo(page);
    EXPECT_EQ(box->orientation, 0);
}

// A file may give a component of a fixed type another number of pins than the type defines; a
// change to a free type and its undo must bring it back as it was, not end the program.
TEST_F(JournalTest, UndoOfAChangeOfTypeKeepsPinsAFixedTypeDoesNotFit) {
    // A Resistor gets its two pins from the type, and the third pin added here does not fit that
    // type.
    CComponent* odd = CreateComponent("Resistor", {0, 0, 60, 20}); // its two pins
    odd->AddPin(30, 20);
    std::string before = Snapshot();
    ASSERT_TRUE(odd->ChangeType(library->FindType("R")));
    journal.Undo(page);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(JournalTest, UndoReattachesAConnectionEnd) {
    CVertex* a = CreateVertex({0, 0});
    CVertex* b = CreateVertex({10, 0});
    CVertex* c = CreateVertex({20, 0});
    CConnection* ab = Connect(a, b);
    Connect(b, c);
    std::string before = Snapshot();
    ReplaceEnd(ab, a, c);
    // c now holds its wire to b plus the moved end of ab.
    EXPECT_EQ(c->connectionCount, 2);
    journal.Undo(page);
    EXPECT_EQ(ab->id1, a);
    EXPECT_EQ(Snapshot(), before);
}

// Random editing in transactions, then undoing every step, gives back the same objects under the
// same ids with the same fields and wiring; the page stays consistent throughout.
TEST_F(JournalTest, UndoingEveryStepRestoresThePage) {
    const char* typeNames[] = {"R", "Resistor", "Tri", "Wide", "Note"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        // Draws a value in 0..n-1 from the seeded generator, so every seed replays the same edits.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Each round builds on an emptied page; the steps of earlier rounds stay in the ring
        // below this round's and are never taken back.
        page.DeleteContents();
        // Start every round from a built page whose history is then undone step by step.
        for (int i = 0; i < 6; ++i) {
            CComponent* c = CreateComponent(
                typeNames[pick(5)], {pick(50) * 10, pick(50) * 10, pick(50) * 10 + 40, 400});
            // Each "R" gets one pin here, which gives the random edits pins to wire, rehome or
            // delete.
            if (c->type->name == "R") {
                c->AddPin(0, 5);
            }
        }
        std::vector<std::string> snapshots;
        for (int step = 0; step < 60; ++step) {
            snapshots.push_back(Snapshot());
            journal.BeginTransaction();
            int operations = 1 + pick(3);
            for (int op = 0; op < operations; ++op) {
                std::vector<CComponent*> components(page.components.begin(), page.components.end());
                // The candidates are pins with no connection plus every free vertex on the page.
                std::vector<CVertex*> freePoints;
                for (CComponent* c : components) {
                    for (CConnectionPoint* pin : c->pins) {
                        if (pin->connectionCount == 0) {
                            freePoints.push_back(pin);
                        }
                    }
                }
                for (CVertex* v : page.vertices) {
                    freePoints.push_back(v);
                }
                CComponent* some = components.empty()
                                       ? nullptr
                                       : components[pick(static_cast<int>(components.size()))];
                switch (pick(10)) {
                case 0:
                    CreateComponent(typeNames[pick(5)], {pick(90) * 10, pick(90) * 10, 950, 950});
                    break;
                case 1:
                    if (!freePoints.empty()) {
                        CVertex* end = CreateVertex({pick(100), pick(100)});
                        Connect(freePoints[pick(static_cast<int>(freePoints.size()))], end);
                    }
                    break;
                case 2:
                    if (!page.vertices.empty()) {
                        CVertex* v = page.vertices.front();
                        journal.Log(LOG_POINT_CHANGED, v);
                        v->pos = {pick(1000), pick(1000)};
                    }
                    break;
                case 3:
                    if (some != nullptr) {
                        journal.Log(LOG_COMPONENT_CHANGED, some);
                        some->pos.left -= 5;
                        some->outerText = "T" + std::to_string(step);
                        some->title_align = HALIGN_RIGHT;
                        some->revertInner = 1;
                    }
                    break;
                case 4:
                    if (some != nullptr) {
                        some->Rotate(pick(7) - 3, {pick(100), pick(100)});
                    }
                    break;
                case 5:
                    if (some != nullptr) {
                        some->ChangeType(library->FindType(typeNames[pick(5)]));
                    }
                    break;
                case 6:
                    if (some != nullptr) {
                        DeleteComponent(some);
                    }
                    break;
                case 7:
                    // Pins are added only to components whose type does not fix its connections.
                    if (some != nullptr && !some->type->fixedConnection) {
                        CConnectionPoint* pin = some->AddPin(0, pick(40));
                        pin->innerText = "p";
                    }
                    break;
                case 8: {
                    CComponent* target =
                        components.empty() ? nullptr
                                           : components[pick(static_cast<int>(components.size()))];
                    // A pin moves only between two different components whose types are both free,
                    // and only if the source has a pin.
                    if (some != nullptr && target != nullptr && target != some &&
                        !some->type->fixedConnection && !target->type->fixedConnection &&
                        !some->pins.empty()) {
                        some->pins.back()->Rehome(target);
                    }
                    break;
                }
                case 9:
                    if (!page.connections.empty() && freePoints.size() > 0) {
                        CConnection* c = page.connections.back();
                        CVertex* now = freePoints[pick(static_cast<int>(freePoints.size()))];
                        // Only a free-vertex end with more than one connection is swapped, so it
                        // keeps a connection after losing this one and no vertex is left without
                        // one.
                        if (now != c->id1 && now != c->id2 && !c->id2->IsPin() &&
                            c->id2->connectionCount > 1) {
                            ReplaceEnd(c, c->id2, now);
                        }
                    }
                    break;
                }
            }
            journal.EndTransaction();
            page.CheckIntegrity();
        }
        // Each undo must match the snapshot taken before that step. The steps are undone newest
        // first, from step 59 down to 0.
        for (int step = 59; step >= 0; --step) {
            ASSERT_TRUE(journal.CanUndo());
            journal.Undo(page);
            page.CheckIntegrity();
            ASSERT_EQ(Snapshot(), snapshots[static_cast<size_t>(step)])
                << "seed " << seed << " step " << step;
        }
    }
}

} // namespace
