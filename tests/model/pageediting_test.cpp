/*
 * Tests the page's editing calls for their result and their undo: adding wires, components and
 * vertices, splitting and re-ending connections, merging points, deleting the selection, and
 * moving a scratch page's contents in. ExpectOneUndoableStep dumps the page and runs an edit that
 * must keep the wiring rules and add exactly one journal step. It then undoes that step and
 * requires the same dump. Wires() reduces the connections to unordered point pairs, so
 * expectations ignore which end a connection lists first.
 */
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/pagedump.h"
#include "model/pagefixture.h"
#include "model/testlibrary.h"
#include "model/vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

class EditingTest : public PageFixture {
  protected:
    // The wiring as unordered pairs of points.
    std::set<std::pair<const CVertex*, const CVertex*>> Wires() const {
        std::set<std::pair<const CVertex*, const CVertex*>> wires;
        for (const CConnection* c : page.connections) {
            wires.insert(std::minmax<const CVertex*>(c->id1, c->id2));
        }
        return wires;
    }
    // Gives the same ordered pair that Wires() holds for a connection between a and b.
    static std::pair<const CVertex*, const CVertex*> Wire(const CVertex* a, const CVertex* b) {
        return std::minmax(a, b);
    }
    bool Contains(const CVertex* vertex) const {
        return std::find(page.vertices.begin(), page.vertices.end(), vertex) != page.vertices.end();
    }

    // Runs the edit, which must make exactly one undo step, then undoes it and expects the
    // page as it was.
    template <class Edit>
    void ExpectOneUndoableStep(Edit edit) {
        std::string before = DumpPage(page);
        int steps = page.journal.StepCount();
        edit();
        EXPECT_EQ(WiringProblem(page), "");
        // Stops the test instead of undoing once when the edit made no step or several, since a
        // single undo could then not restore the page.
        ASSERT_EQ(page.journal.StepCount(), steps + 1);
        page.journal.Undo(page);
        EXPECT_EQ(WiringProblem(page), "");
        EXPECT_EQ(DumpPage(page), before);
    }
};

// Inside a transaction, AddWire makes two vertices with consecutive ids and one connection each,
// appended with the wire at the ends of their lists, and the transaction makes all of it one step.
// The existing wire keeps the new ids from being the first ones.
TEST_F(EditingTest, AddWireMakesTwoVerticesAndOneConnectionAsOneStep) {
    CVertex* existing = Vertex(0, 0);
    Connect(existing, Vertex(10, 0));
    CConnection* wire = nullptr;
    ExpectOneUndoableStep([&] {
        page.journal.BeginTransaction();
        wire = page.AddWire();
        EXPECT_EQ(wire->id1->id + 1, wire->id2->id);
        EXPECT_EQ(wire->id1->connectionCount, 1);
        EXPECT_EQ(wire->id2->connectionCount, 1);
        EXPECT_EQ(page.vertices.back(), wire->id2);
        EXPECT_EQ(page.connections.back(), wire);
        page.journal.EndTransaction();
    });
    EXPECT_EQ(page.vertices.size(), 2u);
    EXPECT_EQ(page.connections.size(), 1u);
}

// A new component has no type, an empty position and an id of its own. A new vertex has no
// connections.
TEST_F(EditingTest, AddComponentAndAddVertexAreAppendedAndLogged) {
    CComponent* first = Place("R", {0, 0, 40, 20});
    CComponent* added = page.AddComponent();
    EXPECT_EQ(page.components.back(), added);
    EXPECT_EQ(added->type, nullptr);
    EXPECT_EQ(added->pos, (CRect{}));
    EXPECT_NE(added->id, first->id);
    CVertex* vertex = page.AddVertex({15, 25});
    EXPECT_EQ(vertex->pos, (CPoint{15, 25}));
    EXPECT_EQ(vertex->connectionCount, 0);
    EXPECT_EQ(page.vertices.back(), vertex);
    // Each logged outside a transaction: each is a step of its own.
    page.journal.Undo(page);
    EXPECT_TRUE(page.vertices.empty());
    page.journal.Undo(page);
    EXPECT_EQ(page.components.size(), 1u);
    // A component undone before it had a type has no form to redo from: no redo step is kept.
    EXPECT_FALSE(page.journal.CanRedo());
}

// s keeps its object and its first end and now ends at v, and the second half v–b is appended. v
// already had one connection, so it ends with three, while b's count does not change.
TEST_F(EditingTest, SplitConnectionInsertsThePoint) {
    CVertex* a = Vertex(0, 0);
    CVertex* b = Vertex(100, 0);
    CConnection* s = Connect(a, b);
    CVertex* v = Vertex(50, 0);
    Connect(v, Vertex(50, 50));
    ExpectOneUndoableStep([&] {
        page.journal.BeginTransaction();
        s->SplitConnection(v);
        page.journal.EndTransaction();
        EXPECT_EQ(s->id1, a);
        EXPECT_EQ(s->id2, v);
        CConnection* added = page.connections.back();
        EXPECT_EQ(added->id1, v);
        EXPECT_EQ(added->id2, b);
        EXPECT_EQ(v->connectionCount, 3);
        EXPECT_EQ(b->connectionCount, 1);
    });
    // After the undo, s again runs from a to b, and splitting it at one of its own ends stops with
    // ERR401.
    EXPECT_DEATH(s->SplitConnection(a), "ERR401");
}

// ReplaceEnd moves one count from the old end to the new one, so a drops to 0 and c rises to 2.
// Naming a point that is no longer an end stops with ERR421.
TEST_F(EditingTest, ReplaceEndMovesOneCount) {
    CVertex* a = Vertex(0, 0);
    CVertex* b = Vertex(10, 0);
    CVertex* c = Vertex(20, 0);
    CConnection* s = Connect(a, b);
    Connect(c, Vertex(30, 0));
    s->ReplaceEnd(a, c);
    EXPECT_EQ(s->id1, c);
    EXPECT_EQ(a->connectionCount, 0);
    EXPECT_EQ(c->connectionCount, 2);
    EXPECT_DEATH(s->ReplaceEnd(a, b), "ERR421");
}

// Merging the dragged vertex into the only point it is wired to would leave a loop. So the vertex,
// its target and their connection all go, nullptr is returned, and only the bystander wire is
// left.
TEST_F(EditingTest, MergeOfAVertexJoinedOnlyToItsTargetDeletesAllThree) {
    CVertex* target = Vertex(0, 0);
    CVertex* dragged = Vertex(10, 0);
    Connect(target, dragged);
    CVertex* bystander = Vertex(50, 50);
    Connect(bystander, Vertex(60, 50));
    ExpectOneUndoableStep([&] {
        page.journal.BeginTransaction();
        EXPECT_EQ(page.MergePoint(target, dragged), nullptr);
        page.journal.EndTransaction();
        EXPECT_EQ(page.vertices.size(), 2u);
        EXPECT_EQ(page.connections.size(), 1u);
        EXPECT_TRUE(Contains(bystander));
    });
}

// The dragged vertex disappears and both its connections now end at the target, which had one and
// ends with three. The target is returned.
TEST_F(EditingTest, MergeReattachesTheDraggedConnectionsToTheTarget) {
    CVertex* target = Vertex(0, 0);
    Connect(target, Vertex(0, 50));
    CVertex* dragged = Vertex(10, 0);
    CVertex* left = Vertex(10, -20);
    CVertex* right = Vertex(30, 0);
    Connect(left, dragged);
    Connect(dragged, right);
    ExpectOneUndoableStep([&] {
        page.journal.BeginTransaction();
        EXPECT_EQ(page.MergePoint(target, dragged), target);
        page.journal.EndTransaction();
        EXPECT_FALSE(Contains(dragged));
        EXPECT_EQ(target->connectionCount, 3);
        EXPECT_TRUE(Wires().count(Wire(left, target)) == 1);
        EXPECT_TRUE(Wires().count(Wire(target, right)) == 1);
    });
}

// Merging onto a free pin hands the dragged vertex's connection to the pin and returns the pin. A
// pin given as the dragged point stops with ERR410.
TEST_F(EditingTest, MergeOntoAFreePinConnectsThePin) {
    CComponent* box = Place("R", {0, 0, 40, 20});
    CConnectionPoint* pin = box->AddPin(0, 10);
    CVertex* loose = Vertex(-30, 10);
    CVertex* dragged = Vertex(-5, 10);
    Connect(loose, dragged);
    ExpectOneUndoableStep([&] {
        page.journal.BeginTransaction();
        EXPECT_EQ(page.MergePoint(pin, dragged), pin);
        page.journal.EndTransaction();
        EXPECT_EQ(pin->connectionCount, 1);
        EXPECT_EQ(Wires(), (std::set{Wire(loose, pin)}));
    });
    EXPECT_DEATH(page.MergePoint(loose, pin), "ERR410");
}

// Only a direct connection counts: a and c are both joined to b but not to each other. Passing one
// point twice stops with ERR446.
TEST_F(EditingTest, AreConnectedInEitherDirection) {
    CVertex* a = Vertex(0, 0);
    CVertex* b = Vertex(10, 0);
    CVertex* c = Vertex(20, 0);
    Connect(b, a);
    Connect(b, c);
    EXPECT_TRUE(page.AreConnected(a, b));
    EXPECT_TRUE(page.AreConnected(b, a));
    EXPECT_FALSE(page.AreConnected(a, c));
    EXPECT_DEATH(page.AreConnected(a, a), "ERR446");
}

// With nothing selected, the journal gets no empty step.
TEST_F(EditingTest, DeleteWithNothingSelectedChangesNothingAndLogsNoStep) {
    Connect(Vertex(0, 0), Vertex(10, 0));
    Place("Resistor", {0, 0, 0, 0});
    std::string before = DumpPage(page);
    int steps = page.journal.StepCount();
    page.DeleteSelection();
    EXPECT_EQ(DumpPage(page), before);
    EXPECT_EQ(page.journal.StepCount(), steps);
}

// A selected bend point with two connections is dissolved, and its outer ends are joined by one
// connection.
TEST_F(EditingTest, DeletingABendPointJoinsItsOuterEnds) {
    CVertex* a = Vertex(0, 0);
    CVertex* bend = Vertex(50, 0);
    CVertex* b = Vertex(50, 50);
    Connect(a, bend);
    Connect(b, bend);
    bend->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_EQ(Wires(), (std::set{Wire(a, b)}));
        EXPECT_FALSE(Contains(bend));
    });
}

// next_permutation, starting from the sorted order, visits all six orders. The middle segment is
// listed from Q to P, so the result must not depend on which end comes first.
TEST_F(EditingTest, AdjacentBendPointsCollapseInEveryListOrder) {
    // A - P - Q - B with P and Q selected, the three connections in each of their six orders.
    std::array<int, 3> order = {0, 1, 2};
    do {
        page.DeleteContents();
        CVertex* a = Vertex(0, 0);
        CVertex* p = Vertex(10, 0);
        CVertex* q = Vertex(20, 0);
        CVertex* b = Vertex(30, 0);
        std::array<std::pair<CVertex*, CVertex*>, 3> segments = {std::pair{a, p}, std::pair{q, p},
                                                                 std::pair{q, b}};
        for (int i : order) {
            Connect(segments[static_cast<size_t>(i)].first,
                    segments[static_cast<size_t>(i)].second);
        }
        p->selected = 1;
        q->selected = 1;
        ExpectOneUndoableStep([&] {
            page.DeleteSelection();
            EXPECT_EQ(Wires(), (std::set{Wire(a, b)}))
                << "order " << order[0] << order[1] << order[2];
            EXPECT_EQ(page.vertices.size(), 2u);
        });
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(EditingTest, ASelectedLooseEndTakesItsSegmentsInwards) {
    // E - V1 - V2 - V3 - X: E, V1 and V2 selected; V3 becomes the new loose end. Listed from the
    // loose end inwards and the other way round (one pass, or one pass per segment).
    for (bool reversed : {false, true}) {
        page.DeleteContents();
        std::vector<CVertex*> chain;
        for (int i = 0; i < 5; ++i) {
            chain.push_back(Vertex(10 * i, 0));
        }
        for (int i = 0; i < 4; ++i) {
            // When reversed, at counts down from 3, which lists the segments from X towards E.
            int at = reversed ? 3 - i : i;
            Connect(chain[static_cast<size_t>(at)], chain[static_cast<size_t>(at) + 1]);
        }
        for (int i = 0; i < 3; ++i) {
            chain[static_cast<size_t>(i)]->selected = 1;
        }
        ExpectOneUndoableStep([&] {
            page.DeleteSelection();
            EXPECT_EQ(Wires(), (std::set{Wire(chain[3], chain[4])})) << "reversed " << reversed;
            EXPECT_EQ(page.vertices.size(), 2u);
        });
    }
}

TEST_F(EditingTest, LooseEndsGoPassByPassInListOrder) {
    // Two chains a0 - a1 - a2 and b0 - b1 - b2, each with a selected loose end and bend, their
    // segments interleaved in the list as A2, B1, A1, B2. The first pass meets B1, A1 and then
    // B2 (freed by B1 earlier in the same pass); A2 lies before A1 and waits for the second.
    CVertex* a[3] = {Vertex(0, 0), Vertex(10, 0), Vertex(20, 0)};
    CVertex* b[3] = {Vertex(0, 50), Vertex(10, 50), Vertex(20, 50)};
    int a2 = Connect(a[1], a[2])->id;
    int b1 = Connect(b[0], b[1])->id;
    int a1 = Connect(a[0], a[1])->id;
    int b2 = Connect(b[1], b[2])->id;
    a[0]->selected = a[1]->selected = b[0]->selected = b[1]->selected = 1;
    page.DeleteSelection();
    std::vector<int> deleted;
    // StepText(0) holds the deletion's step. Each deleted connection's id follows the 15-character
    // marker, so the ids come out in deletion order.
    std::string step = page.journal.StepText(0);
    for (size_t at = step.find("<Connection id="); at != std::string::npos;
         at = step.find("<Connection id=", at + 1)) {
        deleted.push_back(std::stoi(step.substr(at + 15)));
    }
    EXPECT_EQ(deleted, (std::vector<int>{b1, a1, b2, a2}));
    EXPECT_TRUE(page.connections.empty());
}

// Both resistor pins are wired, one to a loose end and one through a bend to the other resistor's
// pin.
TEST_F(EditingTest, DeletingAComponentTakesItsPinsWiresAndLeftoverVertices) {
    CComponent* resistor = Place("Resistor", {0, 0, 0, 0});
    CComponent* other = Place("Resistor", {200, 0, 0, 0});
    CConnectionPoint* left = resistor->pins.front();
    CConnectionPoint* right = resistor->pins.back();
    CVertex* bend = Vertex(100, 10);
    Connect(right, bend);
    Connect(bend, other->pins.front());
    CVertex* loose = Vertex(-50, 10);
    Connect(loose, left);
    resistor->selected = 1;
    int resistorId = resistor->id;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        // The bend keeps its other segment; the loose end has nothing left.
        EXPECT_EQ(page.components.size(), 1u);
        EXPECT_EQ(Wires(), (std::set{Wire(bend, other->pins.front())}));
        EXPECT_FALSE(Contains(loose));
    });
    // Undo brings the component back at the end of the list, with its pins under their ids.
    EXPECT_EQ(page.components.back()->id, resistorId);
}

// A selected pin of the resistor type stays with its component and loses only its connection. A
// selected pin added by hand to an R component goes together with its connection. Each deletion is
// one step and is undone before the next one.
TEST_F(EditingTest, ASelectedPinGoesAloneOnlyWhenItsTypeDoesNotFixIt) {
    CComponent* resistor = Place("Resistor", {0, 0, 0, 0});
    CComponent* box = Place("R", {100, 0, 140, 20});
    CConnectionPoint* freePin = box->AddPin(0, 10);
    CConnectionPoint* fixedPin = resistor->pins.back();
    Connect(fixedPin, freePin);
    fixedPin->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_TRUE(page.connections.empty());
        EXPECT_EQ(resistor->pins.size(), 2u);
        EXPECT_EQ(box->pins.size(), 1u);
    });
    fixedPin->selected = 0;
    freePin->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_TRUE(page.connections.empty());
        EXPECT_TRUE(box->pins.empty());
        EXPECT_EQ(resistor->pins.size(), 2u);
    });
}

// A selected junction with three connections is not deleted, and no step is logged.
TEST_F(EditingTest, ASelectedJunctionSurvivesUntilItIsLeftWithTwoConnections) {
    CVertex* junction = Vertex(0, 0);
    CVertex* a = Vertex(-10, 0);
    CVertex* b = Vertex(10, 0);
    CVertex* c = Vertex(0, 10);
    Connect(a, junction);
    Connect(junction, b);
    CConnection* toC = Connect(junction, c);
    junction->selected = 1;
    std::string before = DumpPage(page);
    int steps = page.journal.StepCount();
    page.DeleteSelection();
    EXPECT_EQ(DumpPage(page), before);
    EXPECT_EQ(page.journal.StepCount(), steps);

    // Also selecting the wire to c removes that wire and the now free c. This leaves the junction
    // with two connections, and it is then dissolved into a–b.
    toC->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_EQ(Wires(), (std::set{Wire(a, b)}));
        EXPECT_FALSE(Contains(c));
        EXPECT_FALSE(Contains(junction));
    });
}

TEST_F(EditingTest, DissolvingARingOfSelectedBendPointsRemovesIt) {
    // Three selected bend points joined in a ring: dissolving two of them leaves the third with
    // a connection from itself to itself in both slots. That loop is removed, not dissolved.
    CVertex* a = Vertex(0, 0);
    CVertex* b = Vertex(20, 0);
    CVertex* c = Vertex(10, 20);
    Connect(a, b);
    Connect(b, c);
    Connect(c, a);
    CVertex* kept = Vertex(100, 100);
    Connect(kept, Vertex(110, 100));
    a->selected = b->selected = c->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_EQ(page.connections.size(), 1u);
        EXPECT_EQ(page.vertices.size(), 2u);
        EXPECT_TRUE(Contains(kept));
    });
}

TEST_F(EditingTest, DissolvingOneOfTwoParallelConnectionsEndsWithoutALoop) {
    // Two connections between the same two selected bend points, as a merge can leave them.
    CVertex* p = Vertex(0, 0);
    CVertex* q = Vertex(10, 0);
    Connect(p, q);
    Connect(q, p);
    p->selected = q->selected = 1;
    ExpectOneUndoableStep([&] {
        page.DeleteSelection();
        EXPECT_TRUE(page.connections.empty());
        EXPECT_TRUE(page.vertices.empty());
    });
}

// Moved objects take the lowest ids free on the target page and then continue past the highest.
// Points and pins share one numbering: a and b fill the freed 3 and 4, and the pin takes 7 after
// the six wire ends. Connections fill the freed 2 and then take 4 after 3, and the component takes
// 2 after the one placed here.
TEST_F(EditingTest, MoveContentsToUsesTheLowestFreeIdsAndIsOneStep) {
    for (int i = 0; i < 3; ++i) {
        Connect(Vertex(0, 10 * i), Vertex(10, 10 * i));
    }
    // Remove the second wire outright: point ids 3 and 4 and connection id 2 become free.
    CConnection* gone = *std::next(page.connections.begin());
    CVertex* goneEnds[2] = {gone->id1, gone->id2};
    // Removed and deleted outside the journal, so the only effect is that the ids become free.
    page.connections.remove(gone);
    delete gone;
    for (CVertex* end : goneEnds) {
        page.vertices.remove(end);
        delete end;
    }
    CComponent* existing = Place("R", {0, 0, 40, 20});

    CPage scratch(nullptr, library.get());
    auto* a = new CVertex(&scratch);
    auto* b = new CVertex(&scratch);
    scratch.vertices.push_back(a);
    scratch.vertices.push_back(b);
    auto* pasted = new CComponent(&scratch);
    pasted->type = library->FindType("R");
    scratch.components.push_back(pasted);
    auto* pin = new CConnectionPoint(&scratch);
    pin->component = pasted;
    pasted->pins.push_back(pin);
    auto* wire = new CConnection(&scratch);
    wire->id1 = a;
    wire->id2 = b;
    scratch.connections.push_back(wire);
    auto* toPin = new CConnection(&scratch);
    toPin->id1 = b;
    toPin->id2 = pin;
    scratch.connections.push_back(toPin);
    // Sets each point's count from the two connections: a gets 1, b gets 2, and the pin gets 1.
    scratch.Recount();
    // Clearing the target and selecting the whole source lets the test see that moved objects
    // arrive selected and existing ones do not.
    page.ClearSelection();
    scratch.SelectAll();

    ExpectOneUndoableStep([&] {
        scratch.MoveContentsTo(&page);
        EXPECT_TRUE(scratch.components.empty() && scratch.vertices.empty() &&
                    scratch.connections.empty());
        EXPECT_EQ(a->id, 3); // the freed point ids, lowest first
        EXPECT_EQ(b->id, 4);
        EXPECT_EQ(pin->id, 7);
        EXPECT_EQ(wire->id, 2); // the freed connection id
        EXPECT_EQ(toPin->id, 4);
        EXPECT_EQ(pasted->id, 2);
        EXPECT_EQ(page.vertices.back(), b);
        EXPECT_EQ(page.components.back(), pasted);
        EXPECT_EQ(page.connections.back(), toPin);
        EXPECT_EQ(b->connectionCount, 2);
        EXPECT_EQ(pin->connectionCount, 1);
        EXPECT_TRUE(pasted->selected && pin->selected && wire->selected && a->selected);
        EXPECT_FALSE(existing->selected);
        // The pin's page pointer now names the target page.
        EXPECT_EQ(pin->page, &page);
    });
}

} // namespace
