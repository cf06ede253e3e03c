/*
 * Checks the editor control's viewport: mapping between page and client coordinates, zoom steps,
 * centring on the cursor, panning, the grey bands painted around the page, selection marks and
 * what attaching a page does. Each test drives the fixture's control and reads its fields, its
 * returned paint and mark lists, and the host's recorded calls.
 */
#include "editor/editorfixture.h"

namespace {

using Viewport = EditorTest;

TEST_F(Viewport, MappingRoundsUpAndIsNotInverseAtFractionalScales) {
    host.size = {801, 600};
    ctrl.MeasureClient();
    ctrl.scale = 1.5;
    // With the middle column at 400, 3 × 1.5 = 4.5 gives 404.5, rounded up to 405; back again, 5 /
    // 1.5 ≈ 3.33 rounds up to 4, not 3.
    EXPECT_EQ(ctrl.PageToClient({3, 0}).x, 405);
    EXPECT_EQ(ctrl.ClientToPage({405, 300}).x, 4);
    EXPECT_DOUBLE_EQ(ctrl.ClientToPageExact({405, 300}).x, 5 / 1.5);
    // −0.5 × 1.5 = −0.75 puts x at 399.25, and 0.2 × 1.5 = 0.3 puts y at 300.3; both round up.
    EXPECT_EQ(ctrl.PageToClientD(-0.5, 0.2), (CPoint{400, 301}));
    EXPECT_EQ(ctrl.PageRectToClient({-10, -10, 10, 20}), (CRect{385, 285, 415, 330}));
    EXPECT_EQ(ctrl.ClientRectToPage({385, 285, 415, 330}), (CRect{-10, -10, 10, 20}));
    // Points beyond anything a document stores are held at its limit.
    ctrl.scale = 1e-9;
    EXPECT_EQ(ctrl.ClientToPage({0, 600}), (CPoint{-kMaxCoordinate, kMaxCoordinate}));
}

TEST_F(Viewport, ZoomStepsFontAndCentreOnCursor) {
    diagram.fontname = "Arial";
    ctrl.ZoomIn();
    EXPECT_TRUE(host.Has("RecreateFont Arial -18"));
    ctrl.ZoomOut();
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.125);
    ctrl.scale = 1.0;
    for (int i = 0; i < 10; ++i) {
        ctrl.ZoomOut();
    }
    EXPECT_NEAR(ctrl.scale, 0.0563, 0.0001);
    // One repaint for each zoom call: one in, one out, then ten out.
    EXPECT_EQ(host.Count("Repaint"), 12);

    // The page point under the pointer comes to the middle, and the pointer with it.
    ctrl.scale = 2.0;
    host.cursor = {500, 200};
    host.Clear();
    ctrl.CentreOnCursor();
    // With the centre at zero, (500 − 400) / 2 = 50 and (200 − 300) / 2 = −50 is the page point
    // under the cursor.
    EXPECT_DOUBLE_EQ(ctrl.centreX, 50);
    EXPECT_DOUBLE_EQ(ctrl.centreY, -50);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"SetCursorPos 400,300"}));
    EXPECT_EQ(ctrl.ClientToPage(host.cursor), (CPoint{50, -50}));
}

TEST_F(Viewport, PanFollowsTheMouseWithoutEditing) {
    AddWire({0, 0}, {100, 0});
    std::string before = Dump();
    int steps = Steps();
    ctrl.panMode = 1;
    ctrl.scale = 2.0;
    Press(0, 0);
    EXPECT_EQ(ctrl.mode, MODE_PAN);
    Move(40, -20);
    // At scale 2 the centre moves against the pointer by half its travel: 40 and −20 give −20 and
    // 10.
    EXPECT_DOUBLE_EQ(ctrl.centreX, -20);
    EXPECT_DOUBLE_EQ(ctrl.centreY, 10);
    Release();
    EXPECT_EQ(ctrl.mode, MODE_IDLE);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(Viewport, BackgroundBands) {
    // The default page fills an 800 x 600 control at scale 1.
    BackgroundPaint paint = ctrl.EraseBackground();
    EXPECT_EQ(paint.page, (CRect{0, 0, 800, 600}));
    EXPECT_TRUE(paint.greyBands.empty());

    // Zoomed out: the page in the middle, grey all around.
    ctrl.scale = 0.1;
    paint = ctrl.EraseBackground();
    // The bands come in order: the strip above, left of the page, right of it, then below.
    EXPECT_EQ(paint.page, (CRect{295, 152, 505, 449}));
    EXPECT_EQ(
        paint.greyBands,
        (std::vector<CRect>{
            {0, 0, 800, 152}, {0, 152, 295, 600}, {505, 152, 800, 600}, {295, 449, 505, 600}}));

    // Scrolled off the bottom, or no page at all: the whole control is grey.
    ctrl.scale = 1.0;
    ctrl.centreY = -5000;
    paint = ctrl.EraseBackground();
    EXPECT_EQ(paint.greyBands, (std::vector<CRect>{{0, 0, 800, 600}}));
    ctrl.centreY = 0;
    ctrl.AttachPage(nullptr);
    paint = ctrl.EraseBackground();
    EXPECT_EQ(paint.page, (CRect{400, 300, 400, 300}));
    EXPECT_EQ(paint.greyBands,
              (std::vector<CRect>{{0, 0, 800, 300}, {0, 300, 400, 600}, {400, 300, 800, 600}}));
    EXPECT_TRUE(ctrl.BuildSelectionMarks().bands.empty());
}

TEST_F(Viewport, SelectionMarksKeepTheirPixelSizeAtAnyZoom) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    CComponent* dotted = AddComponent("Dot", {200, 0, 300, 50});
    CConnectionPoint* small = box->AddPin(100, 20);
    CConnectionPoint* large = dotted->AddPin(0, 20);
    CConnection* wire = AddWire({-100, 0}, {-50, 0});
    box->selected = small->selected = large->selected = wire->selected = 1;
    wire->id2->selected = 1;
    ctrl.scale = 2.0;

    SelectionMarks marks = ctrl.BuildSelectionMarks();
    // The box is (400, 300, 600, 400) in client pixels.
    EXPECT_EQ(marks.bands,
              (std::vector<PatternBand>{
                  {397, 297, 208, 4}, {397, 400, 208, 4}, {397, 300, 4, 100}, {600, 300, 4, 100}}));
    EXPECT_EQ(marks.lines, (std::vector<PatternLine>{{{200, 300}, {300, 300}}}));
    // Radius 10 for the wire end and the Dot component's pin, 4 for the R pin, with no doubling at
    // scale 2.
    EXPECT_EQ(marks.circles,
              (std::vector<RedCircle>{{{300, 300}, 10}, {{600, 340}, 4}, {{800, 340}, 10}}));
}

TEST_F(Viewport, AttachingAnotherPageFinishesTheGestureAndForgetsTheCurrentObjects) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    Click(50, 25);
    EXPECT_EQ(ctrl.hitComponent, box);
    CPage* second = diagram.AddPage();
    // Attaching the page already shown keeps the current objects.
    ctrl.AttachPage(page);
    EXPECT_EQ(ctrl.hitComponent, box);

    int steps = Steps();
    Press(-200, -200);
    Move(-100, -100);
    ASSERT_TRUE(page->journal.inTransaction);
    // Switching pages in the middle of a drag closes its transaction, so the drag still counts as
    // exactly one step.
    ctrl.AttachPage(second);
    EXPECT_FALSE(page->journal.inTransaction);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(ctrl.mode, MODE_IDLE);
    EXPECT_EQ(ctrl.hitPoint, nullptr);
    EXPECT_EQ(ctrl.pageRect, second->GetPageRect());
}

} // namespace
