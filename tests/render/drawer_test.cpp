/*
 * Checks the drawer's standalone helpers against tables of cases: where a text's corner lands for
 * each alignment and reading direction, the quarter-turn matrix and corner for each orientation,
 * upward rounding to integers that saturates instead of overflowing, and the font size used for
 * export.
 */
#include "render/drawer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(Drawer, PlaceTextFollowsTheAlignments) {
    struct Case {
        int direction, hAlign, vAlign;
        double x, y;
    };
    // A text 40 long and 10 high at the anchor (100, 200); the result is its top-left corner
    // (direction 0) or its lower-left corner (direction 1, reading upward).
    const Case cases[] = {
        {0, 1, 1, 100, 200}, {0, 2, 1, 60, 200},  {0, 3, 1, 80, 200},  {0, 1, 2, 100, 190},
        {0, 1, 3, 100, 195}, {1, 1, 1, 100, 200}, {1, 2, 1, 100, 240}, {1, 3, 1, 100, 220},
        {1, 1, 2, 90, 200},  {1, 1, 3, 95, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.hAlign << " " << c.vAlign);
        // Each expected value follows from the anchor (100, 200). In direction 0, hAlign 2 gives x
        // = 100 − 40 = 60 and vAlign 3 gives y = 200 − 10 / 2 = 195. Direction 1 runs the width
        // along y, so hAlign 2 gives y = 200 + 40 = 240 and vAlign 2 moves x to 100 − 10 = 90.
        TextStart start = PlaceText(100, 200, c.direction, c.hAlign, c.vAlign, 40, 10, 0);
        EXPECT_DOUBLE_EQ(start.x, c.x);
        EXPECT_DOUBLE_EQ(start.y, c.y);
    }
    // The baseline lies topToLine below the top, which for direction 1 is to the right.
    EXPECT_DOUBLE_EQ(PlaceText(0, 0, 0, 1, 1, 40, 10, 7).y, 7);
    EXPECT_DOUBLE_EQ(PlaceText(0, 0, 1, 1, 1, 40, 10, 7).x, 7);
}

TEST(Drawer, TurningTransformPicksTheCorner) {
    struct Case {
        int o;
        TurningTransform expected;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 1, 10, 20}},
        {1, {0, -1, 1, 0, 10, 80}},
        {2, {-1, 0, 0, -1, 50, 80}},
        {3, {0, 1, -1, 0, 50, 20}},
    };
    for (const Case& c : cases) {
        // The offset is the corner of the box (10, 20)–(50, 80) where the turned origin lands:
        // top-left for 0, bottom-left for 1, bottom-right for 2 and top-right for 3.
        TurningTransform t = MakeTurningTransform(c.o, 10, 20, 50, 80);
        EXPECT_EQ(t.m11, c.expected.m11) << c.o;
        EXPECT_EQ(t.m12, c.expected.m12) << c.o;
        EXPECT_EQ(t.m21, c.expected.m21) << c.o;
        EXPECT_EQ(t.m22, c.expected.m22) << c.o;
        EXPECT_EQ(t.dx, c.expected.dx) << c.o;
        EXPECT_EQ(t.dy, c.expected.dy) << c.o;
    }
}

TEST(Drawer, RoundingIsUpwardAndNeverUndefined) {
    EXPECT_EQ(CeilToInt(-10.764), -10);
    EXPECT_EQ(CeilToInt(0.1), 1);
    // Values beyond the int range clamp to its ends.
    EXPECT_EQ(CeilToInt(1e300), INT_MAX);
    EXPECT_EQ(CeilToInt(-1e300), INT_MIN);
    EXPECT_EQ(CeilToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    // 3e9 is above INT_MAX, so only the 64-bit form can return it exactly.
    EXPECT_EQ(CeilToInt64(3e9), 3000000000LL);
    EXPECT_GT(CeilToInt64(std::numeric_limits<double>::infinity()), 1000000000000000000LL);
}

TEST(Drawer, ExportFontSizeReplacesSizesBelowOne) {
    EXPECT_EQ(ExportFontSize(0), 12);
    EXPECT_EQ(ExportFontSize(-5), 12);
    EXPECT_EQ(ExportFontSize(1), 1);
    EXPECT_EQ(ExportFontSize(30), 30);
}

} // namespace
