// Cutting device geometry down to a box before it becomes int pixels: what crosses the box keeps
// its direction, what lies outside or is not a number gives nothing.
#include "render/deviceclip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const DeviceBoxD kBox{0, 0, 100, 50};
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DeviceClip, SegmentsAreCutToTheBoxAlongTheirOwnLine) {
    struct Case {
        const char* name;
        DevicePointD a, b;
        bool kept;
        DevicePointD cutA, cutB;
    };
    const Case cases[] = {
        {"inside stays as it is", {10, 10}, {90, 40}, true, {10, 10}, {90, 40}},
        {"crossing the box", {-100, 25}, {200, 25}, true, {0, 25}, {100, 25}},
        {"far ends keep the slope", {-1e9, -1e9 / 2}, {1e9, 1e9 / 2}, true, {0, 0}, {100, 50}},
        {"a huge level line stays whole", {-1e97, 25}, {1e97, 25}, true, {0, 25}, {100, 25}},
        {"wholly beside the box", {-10, -10}, {-1, 60}, false, {}, {}},
        {"an infinite end", {10, 10}, {kInf, 10}, false, {}, {}},
        {"not a number", {std::nan(""), 10}, {20, 10}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevicePointD a = c.a;
        DevicePointD b = c.b;
        ASSERT_EQ(ClipSegment(a, b, kBox), c.kept);
        if (c.kept) {
            EXPECT_NEAR(a.x, c.cutA.x, 1e-6);
            EXPECT_NEAR(a.y, c.cutA.y, 1e-6);
            EXPECT_NEAR(b.x, c.cutB.x, 1e-6);
            EXPECT_NEAR(b.y, c.cutB.y, 1e-6);
        }
    }
}

TEST(DeviceClip, PolygonsKeepOnlyTheirPartInsideTheBox) {
    // A huge triangle whose right angle lies in the box: what remains is the box's corner part.
    std::vector<DevicePointD> triangle{{50, 25}, {1e12, 25}, {50, 1e12}};
    std::vector<DevicePointD> inside = ClipPolygon(triangle, kBox);
    ASSERT_FALSE(inside.empty());
    double area = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        const DevicePointD& p = inside[i];
        const DevicePointD& q = inside[(i + 1) % inside.size()];
        EXPECT_TRUE(kBox.Contains(p));
        area += p.x * q.y - q.x * p.y;
    }
    EXPECT_NEAR(std::abs(area) / 2, 50.0 * 25.0, 1e-3);
    EXPECT_TRUE(ClipPolygon({{200, 200}, {300, 200}, {300, 300}}, kBox).empty());
    EXPECT_TRUE(ClipPolygon({{0, 0}, {kInf, 0}, {0, 10}}, kBox).empty());
}

TEST(DeviceClip, DiscRowsHoldTheirSpanEvenForHugeDiscs) {
    // A disc of radius 1e12 whose top touches row 10 at x = 50.
    double r = 1e12;
    std::vector<DiscRow> rows = DiscRows(50, 10 + r, r, 0, 20);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front().y, 10);
    EXPECT_NEAR(rows.front().left, 50, 1e-3);
    EXPECT_NEAR(rows.front().right, 50, 1e-3);
    // Ten rows down the span is 2 * sqrt(2 r 10) wide.
    EXPECT_NEAR(rows.back().right - rows.back().left, 2 * std::sqrt(2 * r * 10), 1);
    EXPECT_TRUE(DiscRows(0, 0, kInf, 0, 10).empty());
    EXPECT_TRUE(DiscRows(0, 1000, 5, 0, 10).empty());
}

} // namespace
