/*
 * Checks the geometry helpers, the text forms of the alignment and side enums, and CComponent on
 * the first page of a diagram built from the test library. The fixture builds a component with
 * Box: it creates the component, puts it in the page's list, sets its rectangle and type, and then
 * adds pins at offsets from the rectangle's top-left corner, which PinOffsets reads back. Each
 * EXPECT_DEATH expects the process to end and print that error code.
 */
#include "model/component.h"
#include "model/diagram.h"
#include "model/enums.h"
#include "model/geometry.h"
#include "model/page.h"
#include "model/testlibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Geometry, SnapRoundsHalvesTowardZero) {
    struct Case {
        int value, step, expected;
    } cases[] = {{15, 10, 10}, {16, 10, 20}, {-15, 10, -10}, {-16, 10, -20}, {20, 10, 20},
                 {7, 5, 5},    {8, 5, 10},   {-7, 5, -5},    {-8, 5, -10},   {0, 5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Snap(c.value, c.step), c.expected) << c.value << " step " << c.step;
    }
    // The corners snap on their own: 1 goes to 0, 3 to 5, 7 to 5 and 8 to 10.
    EXPECT_EQ(SnapRect({1, 3, 7, 8}, 5), (CRect{0, 5, 5, 10}));
}

TEST(Geometry, RotateTurnsLeftAndRightAboutTheCentre) {
    CPoint centre{10, 10};
    // A turn of 1 takes (20,10), which is 10 right of the centre, to (10,0), which is 10 above it;
    // -1 goes the other way, and 4 turns come back to the start.
    EXPECT_EQ(RotatePoint({20, 10}, 1, centre), (CPoint{10, 0}));
    EXPECT_EQ(RotatePoint({20, 10}, 2, centre), (CPoint{0, 10}));
    EXPECT_EQ(RotatePoint({20, 10}, -1, centre), (CPoint{10, 20}));
    EXPECT_EQ(RotatePoint({20, 10}, 4, centre), (CPoint{20, 10}));
    EXPECT_EQ(RotateRect({0, 0, 40, 20}, 1, {0, 0}), (CRect{0, -40, 20, 0}));
}

TEST(Enums, WordsAreExactAndCaseSensitive) {
    HAlign h;
    EXPECT_FALSE(TryHAlignFromText("Left", h));
    EXPECT_TRUE(TryHAlignFromText("right", h));
    EXPECT_EQ(h, HALIGN_RIGHT);
    VAlign v;
    EXPECT_TRUE(TryVAlignFromText("bottom", v));
    EXPECT_EQ(v, VALIGN_BOTTOM);
    Side s;
    EXPECT_TRUE(TrySideFromText("right", s));
    EXPECT_EQ(s, SIDE_RIGHT);
    EXPECT_STREQ(SideToText(2), "bottom");
    EXPECT_STREQ(HAlignToText(3), "center");
    EXPECT_STREQ(VAlignToText(1), "top");
    EXPECT_DEATH(HAlignFromText("Left"), "ERR1027");
    EXPECT_DEATH(VAlignFromText("middle"), "ERR1028");
    EXPECT_DEATH(SideFromText(""), "ERR1031");
    EXPECT_DEATH(SideToText(4), "ERR1032");
}

class ComponentTest : public ::testing::Test {
  protected:
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    // Members start in declaration order, so library exists before diagram uses it, and diagram
    // already has the page this refers to.
    CPage& page = *diagram.pages.front();

    CComponentType* Type(const char* name) { return library->FindType(name); }

    // A free box at (left, top) of size w x h with pins at the given offsets.
    CComponent* Box(CRect box, std::vector<CPoint> offsets) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        component->pos = box;
        component->SetType(Type("R"));
        for (CPoint offset : offsets) {
            component->AddPin(offset.x, offset.y);
        }
        return component;
    }

    static std::vector<CPoint> PinOffsets(const CComponent* component) {
        std::vector<CPoint> offsets;
        for (const CConnectionPoint* pin : component->pins) {
            offsets.push_back(pin->pos);
        }
        return offsets;
    }
};

TEST_F(ComponentTest, NewComponentHasTheDefaults) {
    CComponent component(&page);
    // Id 1 is the first free id in the page's component registry.
    EXPECT_EQ(component.id, 1);
    EXPECT_EQ(component.in_h_align, HALIGN_CENTER);
    EXPECT_EQ(component.in_v_align, VALIGN_CENTER);
    EXPECT_EQ(component.title_align, HALIGN_CENTER);
    EXPECT_EQ(component.title_side, SIDE_TOP);
    EXPECT_EQ(component.pos, (CRect{}));
    EXPECT_EQ(component.type, nullptr);
    EXPECT_EQ(component.orientation, 0);
}

TEST_F(ComponentTest, SetTypeOfAFixedTypeGivesItsSizeAndPinsInOrder) {
    auto* component = new CComponent(&page);
    page.components.push_back(component);
    component->SetType(Type("Tri"));
    EXPECT_EQ(component->pos, (CRect{0, 0, 10, 10}));
    // Pins come in the type's order, and each one points back to its component.
    EXPECT_EQ(PinOffsets(component), (std::vector<CPoint>{{0, 0}, {10, 0}, {5, 10}}));
    for (const CConnectionPoint* pin : component->pins) {
        EXPECT_EQ(pin->component, component);
    }
    auto* note = new CComponent(&page);
    page.components.push_back(note);
    note->SetType(Type("Note"));
    EXPECT_EQ(note->NoTitle, 1);
    // A null type ends the process.
    EXPECT_DEATH(note->SetType(nullptr), "ERR409");
}

TEST_F(ComponentTest, RotateKeepsPinsOnTheirEdgesAndFourTurnsRestore) {
    CComponent* box = Box({0, 0, 40, 20}, {{40, 5}, {10, 0}, {0, 20}});
    box->Rotate(1, {0, 0});
    EXPECT_EQ(box->pos, (CRect{0, -40, 20, 0}));
    EXPECT_EQ(box->orientation, 1);
    EXPECT_EQ(box->title_side, SIDE_LEFT);
    // A pin on the right edge ends on the top edge.
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{5, 0}, {0, 30}, {20, 40}}));
    for (int i = 0; i < 3; ++i) {
        box->Rotate(1, {0, 0});
    }
    EXPECT_EQ(box->pos, (CRect{0, 0, 40, 20}));
    EXPECT_EQ(box->orientation, 0);
    EXPECT_EQ(box->title_side, SIDE_TOP);
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{40, 5}, {10, 0}, {0, 20}}));
    // A turn and its inverse about any centre give back the rectangle and the pins.
    box->Rotate(1, {7, 3});
    box->Rotate(-1, {7, 3});
    EXPECT_EQ(box->pos, (CRect{0, 0, 40, 20}));
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{40, 5}, {10, 0}, {0, 20}}));
    box->Rotate(-1, {0, 0});
    // A turn of -1 from 0 wraps to orientation 3, with the title on the right.
    EXPECT_EQ(box->orientation, 3);
    EXPECT_EQ(box->title_side, SIDE_RIGHT);
}

TEST_F(ComponentTest, SetOrientation) {
    CComponent* box = Box({10, 10, 50, 30}, {{40, 5}, {10, 0}});
    box->SetOrientation(2);
    EXPECT_EQ(box->pos, (CRect{10, 10, 50, 30}));
    // A half turn keeps the 40x20 size and moves each pin to the opposite point: (40,5) becomes
    // (40-40, 20-5) = (0,15).
    EXPECT_EQ(PinOffsets(box), (std::vector<CPoint>{{0, 15}, {30, 20}}));
    EXPECT_EQ(box->orientation, 2);
    EXPECT_EQ(box->title_side, SIDE_TOP);
    // With orientation 2 the origin corner is the bottom-right one.
    EXPECT_EQ(box->GetOriginCorner(), (CPoint{50, 30}));
    box->SetOrientation(3); // one turn from 2: exchanges width and height
    EXPECT_EQ(box->pos, (CRect{10, 10, 30, 50}));
    EXPECT_DEATH(box->SetOrientation(7), "ERR1039");
    // The field is set directly to get past SetOrientation's range check.
    box->orientation = 5;
    EXPECT_DEATH(box->GetOriginCorner(), "ERR408");
}

TEST_F(ComponentTest, OriginCornerFollowsTheOrientation) {
    CComponent* box = Box({1, 2, 3, 4}, {});
    // In order for orientations 0 to 3: top-left, bottom-left, bottom-right, top-right.
    CPoint expected[] = {{1, 2}, {1, 4}, {3, 4}, {3, 2}};
    for (int o = 0; o < 4; ++o) {
        box->orientation = o;
        EXPECT_EQ(box->GetOriginCorner(), expected[o]);
    }
}

TEST_F(ComponentTest, ChangeTypeRefusesAnotherPinCountAndLogsNothing) {
    CComponent* box = Box({0, 0, 40, 20}, {{0, 5}});
    int steps = page.journal.StepCount();
    // A type whose pin count differs is refused, and nothing is written to the journal.
    EXPECT_FALSE(box->ChangeType(Type("Resistor")));
    EXPECT_EQ(box->type, Type("R"));
    EXPECT_EQ(page.journal.StepCount(), steps);

    CComponent* two = Box({0, 0, 40, 20}, {{0, 5}, {40, 5}});
    two->orientation = 1;
    steps = page.journal.StepCount();
    page.journal.BeginTransaction();
    EXPECT_TRUE(two->ChangeType(Type("Resistor")));
    page.journal.EndTransaction();
    EXPECT_EQ(two->type, Type("Resistor"));
    // The turned component takes the new type's size with width and height exchanged, giving
    // 20x60.
    EXPECT_EQ(two->pos, (CRect{0, 0, 20, 60}));
    // Exchanged, not turned.
    EXPECT_EQ(PinOffsets(two), (std::vector<CPoint>{{10, 0}, {10, 60}}));
    EXPECT_EQ(page.journal.StepCount(), steps + 1);
    // Applying a type with another pin count directly ends the process.
    EXPECT_DEATH(box->ApplyTypePins(Type("Tri")), "ERR418");
}

TEST_F(ComponentTest, PinsKeepOffsetOrPagePositionWhenTheyChangeComponent) {
    CComponent* a = Box({0, 0, 40, 20}, {{40, 5}});
    CComponent* b = Box({100, 50, 140, 70}, {});
    auto* pin = a->pins.front();
    EXPECT_EQ(pin->GetAbsPos(), (CPoint{40, 5}));
    // Rehome keeps the page position (40,5), so the offset from b's corner (100,50) becomes
    // (-60,-45).
    pin->Rehome(b);
    EXPECT_EQ(pin->component, b);
    EXPECT_TRUE(a->pins.empty());
    EXPECT_EQ(pin->GetAbsPos(), (CPoint{40, 5}));
    EXPECT_EQ(pin->pos, (CPoint{-60, -45}));
    // MoveToComponent keeps the offset as it is and appends the pin to a's list.
    pin->MoveToComponent(a);
    EXPECT_EQ(pin->pos, (CPoint{-60, -45}));
    EXPECT_EQ(a->pins.back(), pin);
    pin->pos = {3, 4};
    a->pos = {0, 0, 40, 20};
    a->SnapPin(pin, 5);
    // The offsets snap to step 5: 3 becomes 5 and 4 becomes 5.
    EXPECT_EQ(pin->pos, (CPoint{5, 5}));
    // The pin belongs to a, not b.
    EXPECT_DEATH(b->SnapPin(pin, 5), "ERR406");
    EXPECT_EQ(a->FindPin(pin->id), pin);
}

TEST_F(ComponentTest, MoveToPageTakesNewIdsAndReleasesTheOldOnes) {
    CComponent* a = Box({0, 0, 40, 20}, {{40, 5}, {0, 5}});
    CPage other(&diagram);
    auto* filler = new CVertex(&other);
    other.vertices.push_back(filler);
    int oldId = a->id;
    // The caller moves the component between the page lists itself, around MoveToPage.
    page.components.remove(a);
    a->MoveToPage(&other);
    other.components.push_back(a);
    EXPECT_EQ(a->page, &other);
    EXPECT_EQ(page.componentIds.FindObject(oldId), nullptr);
    EXPECT_EQ(other.FindComponent(a->id), a);
    std::vector<int> pinIds;
    for (CConnectionPoint* pin : a->pins) {
        EXPECT_EQ(pin->page, &other);
        pinIds.push_back(pin->id);
    }
    // The filler vertex took id 1 on the other page, so the moved pins get 2 and 3, and the old
    // page's vertex registry no longer holds id 1.
    EXPECT_EQ(pinIds, (std::vector<int>{2, 3}));
    EXPECT_EQ(page.vertexIds.FindObject(1), nullptr);
}

TEST_F(ComponentTest, TextSettersRefuseADoubleQuote) {
    CComponent* a = Box({0, 0, 40, 20}, {{40, 5}});
    a->SetOuterText("R1 'ok'");
    EXPECT_EQ(a->outerText, "R1 'ok'");
    // Single quotes are accepted; a double quote ends the process.
    EXPECT_FALSE(IsStorableText("a\"b"));
    EXPECT_DEATH(a->SetInnerText("a\"b"), "ERR1060");
    EXPECT_DEATH(a->pins.front()->SetOuterText("\""), "ERR1060");
}

} // namespace
