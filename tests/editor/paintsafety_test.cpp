// Painting stays within what the painter's int pixels hold at any zoom a user can reach, and the
// zoom itself can always be taken back.
#include "editor/editorfixture.h"

#include <cmath>
#include <limits>

namespace {

using PaintSafety = EditorTest;

TEST_F(PaintSafety, ZoomingStaysWithinTheDoublesAndCanAlwaysComeBack) {
    for (int i = 0; i < 3000; ++i) {
        ctrl.OnKey(VK_PRIOR);
    }
    EXPECT_TRUE(std::isfinite(ctrl.scale));
    double largest = ctrl.scale;
    ctrl.OnKey(VK_NEXT);
    EXPECT_LT(ctrl.scale, largest);
    for (int i = 0; i < 6000; ++i) {
        ctrl.OnKey(VK_NEXT);
    }
    EXPECT_GT(ctrl.scale, 0.0);
    double smallest = ctrl.scale;
    ctrl.OnKey(VK_PRIOR);
    EXPECT_GT(ctrl.scale, smallest);
}

TEST_F(PaintSafety, SelectionMarksAreCutToTheWindowYetShowWhatCrossesIt) {
    // A selected component around the origin, a selected wire across the whole page width
    // through the origin, and a selected vertex far away.
    CComponent* box = AddComponent("R", {-50, -20, 50, 20});
    box->selected = 1;
    CConnection* wire = AddWire({-100000000, 0}, {100000000, 0});
    wire->selected = 1;
    CConnection* far = AddWire({90000000, 90000000}, {90000000, 90000100});
    far->id1->selected = 1;
    const double scales[] = {1, 1e3, 1e7, 1e12, 1e100, std::numeric_limits<double>::max()};
    for (double scale : scales) {
        SCOPED_TRACE(scale);
        ctrl.scale = scale;
        ctrl.centreX = 0.25;
        ctrl.centreY = 0;
        SelectionMarks marks = ctrl.BuildSelectionMarks();
        DeviceBoxD safe = ctrl.SafeClientBox();
        for (const PatternBand& band : marks.bands) {
            EXPECT_GE(band.x, safe.left);
            EXPECT_LE(static_cast<long long>(band.x) + band.width, safe.right);
            EXPECT_GE(band.y, safe.top);
            EXPECT_LE(static_cast<long long>(band.y) + band.height, safe.bottom);
        }
        for (const RedCircle& circle : marks.circles) {
            EXPECT_TRUE(safe.Contains(
                {static_cast<double>(circle.centre.x), static_cast<double>(circle.centre.y)}));
        }
        // The wire through the middle of the window is marked across all of it, level.
        ASSERT_EQ(marks.lines.size(), 1u);
        const PatternLine& line = marks.lines.front();
        EXPECT_LE(std::min(line.from.x, line.to.x), 0);
        EXPECT_GE(std::max(line.from.x, line.to.x), 800);
        EXPECT_EQ(line.from.y, 300);
        EXPECT_EQ(line.to.y, 300);
    }
}

} // namespace
