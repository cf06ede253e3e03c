// The hit tests and the selection marks take shortcuts past objects that cannot match; on crowded
// random pages they must give exactly what a plain walk of the rules gives, object for object
// and mark for mark.
#include "editor/editorfixture.h"
#include "model/randomedits.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <vector>

namespace {

// Reference versions of the control's hit tests and selection marks, written as straight loops
// over the page so each result can be compared with the control's.
class HitScan : public EditorTest {
  protected:
    // With skipFixed, every component whose type has fixedConnection is passed over, its pins
    // included.
    bool Skipped(const CComponent* component, bool skipFixed) const {
        return skipFixed && component->type->fixedConnection;
    }

    // The box is half-open, 10 on each side: a pin at m.x + 10 misses and one at m.x - 10 hits.
    // Pins are tried first, component by component in page order, then free vertices, and the
    // first match wins. excluded never matches.
    CVertex* PlainPoint(CPoint m, bool skipFixed, const CVertex* excluded) const {
        auto inBox = [m](CPoint p) {
            return m.x - 10 <= p.x && p.x < m.x + 10 && m.y - 10 <= p.y && p.y < m.y + 10;
        };
        for (CComponent* component : page->components) {
            if (Skipped(component, skipFixed)) {
                continue;
            }
            for (CConnectionPoint* pin : component->pins) {
                if (pin != excluded && inBox(component->PinToPage(pin))) {
                    return pin;
                }
            }
        }
        for (CVertex* vertex : page->vertices) {
            if (vertex != excluded && inBox(vertex->pos)) {
                return vertex;
            }
        }
        return nullptr;
    }

    // A connection hits when the foot of the perpendicular from m lies strictly between its ends
    // and is less than the square root of 60 away. For the wire (0, 0) to (100, 0) and m = (50,
    // 7): t = 5000 of lengthSquared 10000, the foot is (50, 0) and the distance squared is 49, a
    // hit. m = (50, 8) gives 64, a miss. Zero-length wires never hit, and the products are taken
    // in long long.
    CConnection* PlainConnection(CPoint m) const {
        for (CConnection* connection : page->connections) {
            CPoint a = connection->id1->GetAbsPos();
            CPoint b = connection->id2->GetAbsPos();
            long long dx = b.x - a.x;
            long long dy = b.y - a.y;
            long long lengthSquared = dx * dx + dy * dy;
            long long t = (m.x - a.x) * dx + (m.y - a.y) * dy;
            if (lengthSquared == 0 || t <= 0 || t >= lengthSquared) {
                continue;
            }
            double footX = a.x + static_cast<double>(t * dx) / static_cast<double>(lengthSquared);
            double footY = a.y + static_cast<double>(t * dy) / static_cast<double>(lengthSquared);
            if ((m.x - footX) * (m.x - footX) + (m.y - footY) * (m.y - footY) < 60.0) {
                return connection;
            }
        }
        return nullptr;
    }

    // Edges win over insides across the whole page. The first pass looks for an edge of any
    // component, tried left, right, top, bottom, within 10 inclusive and within the span of the
    // box. Only then does a second pass look for a half-open inside. A box stored inside out has
    // left greater than right, so its top, bottom and inside never hit, while its left and right
    // edges still can.
    CComponent* PlainComponent(CPoint m, bool skipFixed, int& part) const {
        const int c = 10;
        for (CComponent* component : page->components) {
            const CRect& r = component->pos;
            if (Skipped(component, skipFixed)) {
                continue;
            }
            bool withinHeight = r.top <= m.y && m.y <= r.bottom;
            bool withinWidth = r.left <= m.x && m.x <= r.right;
            int edges[4][2] = {
                {HIT_LEFT, r.left - c <= m.x && m.x <= r.left + c && withinHeight},
                {HIT_RIGHT, r.right - c <= m.x && m.x <= r.right + c && withinHeight},
                {HIT_TOP, r.top - c <= m.y && m.y <= r.top + c && withinWidth},
                {HIT_BOTTOM, r.bottom - c <= m.y && m.y <= r.bottom + c && withinWidth}};
            for (const auto& edge : edges) {
                if (edge[1] != 0) {
                    part = edge[0];
                    return component;
                }
            }
        }
        for (CComponent* component : page->components) {
            const CRect& r = component->pos;
            if (!Skipped(component, skipFixed) && r.left <= m.x && m.x < r.right && r.top <= m.y &&
                m.y < r.bottom) {
                part = HIT_INSIDE;
                return component;
            }
        }
        return nullptr;
    }

    // Marks come in a fixed order: a frame per selected component, a line per selected connection,
    // then circles for selected vertices followed by selected pins. A pin circle has radius 10 for
    // a connectionDot type and 4 otherwise, and the control must match that order.
    SelectionMarks PlainMarks() const {
        SelectionMarks marks;
        for (const CComponent* component : page->components) {
            if (component->selected) {
                COrvCtrl::AddSelectionFrame(ctrl.PageRectToClient(component->pos), marks.bands);
            }
        }
        for (const CConnection* connection : page->connections) {
            if (connection->selected) {
                marks.lines.push_back({ctrl.PageToClient(connection->id1->GetAbsPos()),
                                       ctrl.PageToClient(connection->id2->GetAbsPos())});
            }
        }
        for (const CVertex* vertex : page->vertices) {
            if (vertex->selected) {
                marks.circles.push_back({ctrl.PageToClient(vertex->pos), 10});
            }
        }
        for (const CComponent* component : page->components) {
            for (const CConnectionPoint* pin : component->pins) {
                if (pin->selected) {
                    marks.circles.push_back({ctrl.PageToClient(component->PinToPage(pin)),
                                             component->type->connectionDot ? 10 : 4});
                }
            }
        }
        return marks;
    }

    // Overlapping boxes, some stored inside out, of free, fixed and dotted types; pins on the
    // border and beyond it; wires of every slant between free vertices and pins; a random
    // selection of everything.
    void FillRandomPage(SeededChooser& choose) {
        // Coordinates are multiples of 10 shifted down by 200; box sizes below are multiples of 5.
        auto coordinate = [&] { return 10 * choose.Below(41) - 200; };
        const char* types[] = {"R", "Resistor", "Dot"};
        std::vector<CVertex*> points;
        for (int i = 0; i < 12; ++i) {
            CRect box{coordinate(), coordinate(), 0, 0};
            box.right = box.left + 5 * choose.Below(20);
            box.bottom = box.top + 5 * choose.Below(20);
            // These boxes get left and right swapped, so they are stored inside out.
            if (choose.Below(6) == 0) {
                std::swap(box.left, box.right);
            }
            CComponent* component = AddComponent(types[choose.Below(3)], box);
            for (int k = choose.Below(3); k > 0; --k) {
                component->AddPin(5 * choose.Below(30) - 40, 5 * choose.Below(30) - 40);
            }
            for (CConnectionPoint* pin : component->pins) {
                points.push_back(pin);
            }
        }
        for (int i = 0; i < 15; ++i) {
            CConnection* wire = AddWire({coordinate(), coordinate()}, {coordinate(), coordinate()});
            if (choose.Below(3) == 0) {
                // Gives some wires a vertical run by copying the first end's x.
                wire->id2->pos = {wire->id1->pos.x, wire->id2->pos.y};
            }
            // Ties the wire's first end to an earlier pin or wire end, so points can carry several
            // connections.
            if (!points.empty() && choose.Below(3) == 0) {
                page->AddConnection(wire->id1,
                                    points[choose.Below(static_cast<int>(points.size()))]);
            }
            points.push_back(wire->id1);
            points.push_back(wire->id2);
        }
        auto pick = [&](auto* object) { object->selected = choose.Below(3) == 0 ? 1 : 0; };
        for (CComponent* component : page->components) {
            pick(component);
            for (CConnectionPoint* pin : component->pins) {
                pick(pin);
            }
        }
        for (CConnection* connection : page->connections) {
            pick(connection);
        }
        for (CVertex* vertex : page->vertices) {
            pick(vertex);
        }
    }
};

TEST_F(HitScan, EveryHitTestAndTheMarksMatchAPlainWalk) {
    int found = 0;
    // Each seed clears and rebuilds the page, and some pages are scanned at scale 1.5, so the
    // comparisons also run away from scale 1.
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        page->DeleteContents();
        SeededChooser choose(seed);
        FillRandomPage(choose);
        ctrl.scale = choose.Below(2) == 0 ? 1.0 : 1.5;
        ASSERT_EQ(ctrl.BuildSelectionMarks().bands, PlainMarks().bands) << "seed " << seed;
        ASSERT_EQ(ctrl.BuildSelectionMarks().lines, PlainMarks().lines) << "seed " << seed;
        ASSERT_EQ(ctrl.BuildSelectionMarks().circles, PlainMarks().circles) << "seed " << seed;
        // The client scan in steps of 4 reaches 30 beyond the -200 to 200 coordinate range. Each
        // reference gets the same page point m that the control's ClientToPage derives.
        for (int y = -230; y <= 230; y += 4) {
            for (int x = -230; x <= 230; x += 4) {
                CPoint client = C(x, y);
                CPoint m = ctrl.ClientToPage(client);
                for (bool skipFixed : {false, true}) {
                    // The first vertex is excluded, so the exclusion path is compared as well.
                    const CVertex* excluded =
                        page->vertices.empty() ? nullptr : page->vertices.front();
                    CVertex* point = ctrl.HitTestPoint(client, skipFixed, excluded);
                    ASSERT_EQ(point, PlainPoint(m, skipFixed, excluded))
                        << "seed " << seed << " at " << x << "," << y;
                    int part = -1;
                    int plainPart = -1;
                    CComponent* component = ctrl.HitTestComponent(client, skipFixed, &part);
                    ASSERT_EQ(component, PlainComponent(m, skipFixed, plainPart))
                        << "seed " << seed << " at " << x << "," << y;
                    ASSERT_EQ(part, plainPart) << "seed " << seed << " at " << x << "," << y;
                    found += point != nullptr ? 1 : 0;
                    found += component != nullptr ? 1 : 0;
                }
                CConnection* connection = ctrl.HitTestConnection(client);
                ASSERT_EQ(connection, PlainConnection(m))
                    << "seed " << seed << " at " << x << "," << y;
                found += connection != nullptr ? 1 : 0;
            }
        }
    }
    // The pages must be crowded enough for the comparison to mean something.
    EXPECT_GT(found, 20000);
}

} // namespace
