#include "editor/editorfixture.h"

namespace {

using HitTest = EditorTest;

TEST_F(HitTest, PointsPinsFirstInAHalfOpenBox) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* pin = box->AddPin(100, 20);
    CConnection* wire = AddWire({100, 20}, {300, 20});
    // The pin wins over the free vertex at the same place.
    EXPECT_EQ(ctrl.HitTestPoint(C(100, 20), false, nullptr), pin);
    EXPECT_EQ(ctrl.HitTestPoint(C(100, 20), false, pin), wire->id1);
    // Half-open: a point 9 units left of the mouse is hit, one 10 units right is not.
    EXPECT_EQ(ctrl.HitTestPoint(C(309, 20), false, nullptr), wire->id2);
    EXPECT_EQ(ctrl.HitTestPoint(C(290, 20), false, nullptr), nullptr);
    // Pins of fixed-connection types are skipped on request.
    CComponent* fixed = AddComponent("Resistor", {0, 200, 0, 0});
    EXPECT_EQ(ctrl.HitTestPoint(C(0, 210), false, nullptr), fixed->pins.front());
    EXPECT_EQ(ctrl.HitTestPoint(C(0, 210), true, nullptr), nullptr);
}

TEST_F(HitTest, ConnectionsOnlyBetweenTheirEnds) {
    CConnection* wire = AddWire({0, 0}, {100, 0});
    AddWire({500, 500}, {500, 500}); // zero length: never hit
    struct Case {
        CPoint at;
        bool hit;
    } cases[] = {{{50, 7}, true},   {{50, -7}, true}, {{50, 8}, false},   {{0, 0}, false},
                 {{100, 0}, false}, {{1, 0}, true},   {{500, 500}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ctrl.HitTestConnection(C(c.at.x, c.at.y)), c.hit ? wire : nullptr)
            << c.at.x << "," << c.at.y;
    }
    // A slanted connection: the distance is measured to the line.
    CConnection* slanted = AddWire({1000, 1000}, {1100, 1100});
    EXPECT_EQ(ctrl.HitTestConnection(C(1055, 1050)), slanted);
    EXPECT_EQ(ctrl.HitTestConnection(C(1056, 1045)), nullptr);
}

TEST_F(HitTest, ComponentEdgesBeforeInsides) {
    CComponent* first = AddComponent("R", {0, 0, 100, 100});
    CComponent* second = AddComponent("R", {50, 50, 200, 150});
    CComponent* fixed = AddComponent("Resistor", {400, 0, 0, 0});
    struct Case {
        CPoint at;
        CComponent* component;
        int part;
    } cases[] = {
        {{-10, 50}, first, HIT_LEFT},    {{-11, 50}, nullptr, -1},
        {{100, 30}, first, HIT_RIGHT},   {{99, 30}, first, HIT_RIGHT},
        {{30, 0}, first, HIT_TOP},       {{30, 100}, first, HIT_BOTTOM},
        {{5, 5}, first, HIT_LEFT},       {{30, 30}, first, HIT_INSIDE},
        {{55, 80}, second, HIT_LEFT},    {{150, 100}, second, HIT_INSIDE},
        {{210, 100}, second, HIT_RIGHT}, {{430, 10}, fixed, HIT_TOP},
    };
    for (const Case& c : cases) {
        int part = -1;
        EXPECT_EQ(ctrl.HitTestComponent(C(c.at.x, c.at.y), false, &part), c.component)
            << c.at.x << "," << c.at.y;
        EXPECT_EQ(part, c.part) << c.at.x << "," << c.at.y;
    }
    int part = -1;
    EXPECT_EQ(ctrl.HitTestComponent(C(430, 10), true, &part), nullptr);
    EXPECT_EQ(ctrl.HitTestComponent(C(390, 10), true, &part), nullptr);
    EXPECT_EQ(part, -1);
}

TEST_F(HitTest, AttachPinToBorderFindsTheNearestPlace) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CConnectionPoint* pin = box->AddPin(0, 0);
    struct Case {
        CPoint mouse;
        CPoint offset;
    } cases[] = {
        {{10, 12}, {0, 10}},    // left is nearer than top: snapped along the edge
        {{10, 10}, {10, 0}},    // a tie goes to the top
        {{90, 40}, {90, 50}},   // bottom and right tie: right would need to be strictly nearer
        {{52, -30}, {50, 0}},   // above the top edge
        {{33, 80}, {35, 50}},   // below the bottom edge
        {{-40, 27}, {0, 25}},   // left of the left edge
        {{130, 50}, {100, 50}}, // beside the right edge, at its end
        {{130, -3}, {100, 0}},  // beyond the top-right corner: the corner, unsnapped
        {{-1, 51}, {0, 50}},    // beyond the bottom-left corner
    };
    for (const Case& c : cases) {
        ctrl.AttachPinToBorder(box, pin, C(c.mouse.x, c.mouse.y));
        EXPECT_EQ(pin->pos, c.offset) << c.mouse.x << "," << c.mouse.y;
    }
    // On another component the offset stays relative to the pin's own component.
    CComponent* other = AddComponent("R", {300, 100, 400, 200});
    ctrl.AttachPinToBorder(other, pin, C(290, 150));
    EXPECT_EQ(pin->pos, (CPoint{300, 150}));
    EXPECT_EQ(pin->GetAbsPos(), (CPoint{300, 150}));
}

} // namespace
