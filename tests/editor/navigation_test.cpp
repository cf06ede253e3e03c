// Finding the way: fitting, the wheel, the scroll bars, the grid, showing one object, and a
// symbol dropped from the library.
#include "editor/editorfixture.h"
#include "editor/findinglist.h"
#include "editor/libraryfilter.h"
#include "editor/pageviewports.h"
#include "model/pagecheck.h"
#include "model/workerpool.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Navigation = EditorTest;

// Whether the page box lies inside the client area.
void ExpectInsideWindow(const COrvCtrl& ctrl, const CRect& box) {
    CRect shown = ctrl.PageRectToClient(box);
    EXPECT_GE(shown.left, 0);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.right, ctrl.clientRect.right);
    EXPECT_LE(shown.bottom, ctrl.clientRect.bottom);
}

TEST_F(Navigation, FitPageAndFitDrawingPutTheirBoxInsideTheWindow) {
    AddComponent("R", {3000, 3000, 3100, 3050}); // far outside the page
    AddWire({2500, 2800}, {2600, 2800});
    ctrl.FitDrawing();
    ExpectInsideWindow(ctrl, {2500, 2800, 3100, 3050});
    // It fills the window along one axis, within the margins.
    CRect shown = ctrl.PageRectToClient({2500, 2800, 3100, 3050});
    EXPECT_NEAR(shown.Width(), 800 - 2 * kFitMarginPixels, 2);
    EXPECT_EQ(ctrl.centreX, 2800);

    ctrl.FitPage();
    ExpectInsideWindow(ctrl, ctrl.pageRect);
    EXPECT_NEAR(ctrl.PageRectToClient(ctrl.pageRect).Height(), 600 - 2 * kFitMarginPixels, 2);
    EXPECT_EQ(ctrl.centreX, 0);
    EXPECT_TRUE(host.Has("Repaint"));
}

TEST_F(Navigation, FitDrawingOfAnEmptyPageFitsThePage) {
    ctrl.FitDrawing();
    ExpectInsideWindow(ctrl, ctrl.pageRect);
    EXPECT_NEAR(ctrl.PageRectToClient(ctrl.pageRect).Height(), 560, 2);
}

TEST_F(Navigation, AFitAskedBeforeTheWindowHasASizeWaitsForIt) {
    AddComponent("R", {0, 0, 100, 50});
    host.size = {0, 0};
    ctrl.FitDrawing();
    EXPECT_EQ(ctrl.scale, 1.0);
    host.size = {800, 600};
    ctrl.OnResize();
    ExpectInsideWindow(ctrl, {0, 0, 100, 50});
    EXPECT_GT(ctrl.scale, 5.0);
}

TEST_F(Navigation, TheWheelScrollsAndCtrlWheelZoomsAboutTheMouse) {
    struct Case {
        WheelInput wheel;
        double centreX;
        double centreY;
        double scale;
    };
    WheelInput down;
    down.angleY = -120;
    WheelInput shifted = down;
    shifted.shift = true;
    WheelInput touchpad;
    touchpad.pixelX = 7;
    touchpad.pixelY = -3;
    touchpad.angleY = -40;
    const Case cases[] = {
        {down, 0, kWheelNotchPixels, 1.0},
        {shifted, kWheelNotchPixels, 0, 1.0},
        {touchpad, -7, 3, 1.0},
    };
    for (const Case& c : cases) {
        ctrl.SetViewport({0, 0, 1.0});
        ctrl.OnWheel(c.wheel);
        EXPECT_DOUBLE_EQ(ctrl.centreX, c.centreX);
        EXPECT_DOUBLE_EQ(ctrl.centreY, c.centreY);
        EXPECT_DOUBLE_EQ(ctrl.scale, c.scale);
    }

    // Ctrl: the factors of the keys, the page point under the mouse staying under it.
    ctrl.SetViewport({0, 0, 1.0});
    WheelInput zoom;
    zoom.ctrl = true;
    zoom.angleY = 120;
    zoom.position = C(100, -50);
    ctrl.OnWheel(zoom);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.5);
    PagePointD under = ctrl.ClientToPageExact(C(100, -50));
    EXPECT_NEAR(under.x, 100, 1e-9);
    EXPECT_NEAR(under.y, -50, 1e-9);
    zoom.angleY = -120;
    ctrl.OnWheel(zoom);
    EXPECT_DOUBLE_EQ(ctrl.scale, 1.125);
    // Half a notch gives half the step, smoothly.
    zoom.angleY = 60;
    ctrl.OnWheel(zoom);
    EXPECT_NEAR(ctrl.scale, 1.125 * std::sqrt(1.5), 1e-12);
    EXPECT_FALSE(host.Has("SetCursorPos 400,300")); // the pointer stays where it is
}

TEST_F(Navigation, ScrollBarsCoverPageAndDrawingAndFollowAPan) {
    AddComponent("R", {3000, 0, 3100, 50});
    ScrollBarState h = ctrl.GetScrollBar(true);
    // From the page's left edge to the component's right edge, in pixels at scale 1.
    EXPECT_EQ(h.maximum + h.pageStep, 3100 + 1050);
    EXPECT_EQ(h.pageStep, 800);
    EXPECT_EQ(h.value, 1050 - 400);

    ctrl.panMode = 1;
    Press(0, 0);
    Move(-120, 0);
    Release();
    EXPECT_EQ(ctrl.GetScrollBar(true).value, h.value + 120);

    // Moving the bar moves the view by as many pixels.
    ScrollBarState v = ctrl.GetScrollBar(false);
    ctrl.ScrollTo(false, v.value + 30, v);
    EXPECT_DOUBLE_EQ(ctrl.centreY, 30);
    EXPECT_EQ(ctrl.GetScrollBar(false).value, v.value + 30);

    // Panned far beyond everything, the bar still shows where the view is.
    ctrl.SetViewport({-50000, 0, 1.0});
    h = ctrl.GetScrollBar(true);
    EXPECT_EQ(h.value, 0);
    EXPECT_EQ(h.maximum + h.pageStep, 50400 + 3100);
}

TEST_F(Navigation, TheGridShowsItsDotsOnThePageOnlyWhenFarEnoughApart) {
    EXPECT_TRUE(ctrl.BuildGridDots().xs.empty()); // 5 pixels apart at scale 1
    ctrl.SetViewport({1050, 0, 1.2});
    GridDots dots = ctrl.BuildGridDots();
    // The right half of the window shows the grey beyond the page's right edge.
    ASSERT_FALSE(dots.xs.empty());
    EXPECT_EQ(dots.xs.back(), 400);
    EXPECT_EQ(dots.xs[1] - dots.xs[0], 6);
    EXPECT_EQ(static_cast<int>(dots.ys.size()), 600 / 6 + 1);
}

TEST_F(Navigation, RevealSelectsTheObjectAloneAndCentresIt) {
    CComponent* near = AddComponent("R", {0, 0, 100, 50});
    CComponent* far = AddComponent("Resistor", {2000, 1000, 0, 0});
    near->selected = 1;
    PageObjectRef target;
    target.point = far->pins.back();
    ctrl.RevealObject(target);
    EXPECT_FALSE(near->selected);
    EXPECT_TRUE(far->pins.back()->selected);
    EXPECT_FALSE(far->selected);
    EXPECT_EQ(ctrl.hitPoint, far->pins.back());
    EXPECT_EQ(ctrl.PageToClient(far->pins.back()->GetAbsPos()), (CPoint{400, 300}));
    EXPECT_EQ(ctrl.scale, 1.0);

    // Too large for the window: zoomed out to fit.
    CComponent* huge = AddComponent("R", {-3000, -100, 3000, 100});
    target = {};
    target.component = huge;
    ctrl.RevealObject(target);
    EXPECT_TRUE(huge->selected);
    ExpectInsideWindow(ctrl, huge->pos);

    // An object of another page changes nothing.
    CPage* other = diagram.AddPage();
    CVertex* elsewhere = other->AddVertex({0, 0});
    target = {};
    target.point = elsewhere;
    ctrl.RevealObject(target);
    EXPECT_TRUE(huge->selected);
}

TEST_F(Navigation, ChoosingAFindingFindsItsObjectsWhileTheyLast) {
    CComponent* resistor = AddComponent("Resistor", {0, 0, 0, 0});
    AddWire({200, 0}, {300, 0});
    CheckCounters counters;
    std::vector<ListedFinding> found = CheckAndList(diagram, nullptr, counters);
    ASSERT_EQ(found.size(), static_cast<size_t>(counters.singleVertices + counters.unconnectedPins +
                                                counters.textErrors));
    const ListedFinding* pin = nullptr;
    for (const ListedFinding& f : found) {
        if (f.finding.kind == FINDING_UNCONNECTED_PIN && pin == nullptr) {
            pin = &f;
        }
    }
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->line,
              "page 1: unconnected pin: component Resistor \"\" pin \"\" \"\" at (0,10)");
    PageObjectRef target = ResolveFinding(diagram, *pin);
    EXPECT_EQ(target.point, resistor->pins.front());
    EXPECT_EQ(target.component, nullptr);
    ctrl.RevealObject(target);
    EXPECT_TRUE(resistor->pins.front()->selected);

    // Once the component is deleted, the finding names nothing.
    page->ClearSelection();
    resistor->selected = 1;
    page->DeleteSelection();
    EXPECT_TRUE(IsEmpty(ResolveFinding(diagram, *pin)));
}

TEST_F(Navigation, CheckingOnSeveralThreadsListsWhatOneThreadLists) {
    // Three pages with different faults, the middle one clean.
    AddComponent("Resistor", {0, 0, 0, 0});
    AddWire({200, 0}, {300, 0});
    diagram.AddPage();
    CPage* third = diagram.AddPage();
    page = third;
    AddWire({0, 0}, {0, 0});
    AddWire({0, 100}, {50, 100});
    AddWire({0, 100}, {80, 100});
    auto list = [&](CPage* only, int threads) {
        SetWorkerThreadCount(threads);
        CheckCounters counters;
        std::string listed;
        for (const ListedFinding& f : CheckAndList(diagram, only, counters)) {
            listed +=
                std::to_string(f.pageNumber) + (f.page == third ? "T " : "  ") + f.line + "\n";
        }
        SetWorkerThreadCount(0);
        return FormatCheckReport(counters) + "\n" + listed;
    };
    std::string single = list(nullptr, 1);
    EXPECT_NE(single.find("1  page 1: unconnected pin"), std::string::npos) << single;
    EXPECT_NE(single.find("3T page 3: zero-length connection"), std::string::npos) << single;
    EXPECT_EQ(single.find("page 2:"), std::string::npos) << single;
    EXPECT_EQ(list(nullptr, 8), single);
    // One page alone keeps its number in the document.
    std::string alone = list(third, 8);
    EXPECT_EQ(alone, list(third, 1));
    EXPECT_EQ(alone.find("page 1:"), std::string::npos) << alone;
    EXPECT_NE(alone.find("3T page 3: zero-length connection"), std::string::npos) << alone;
}

TEST_F(Navigation, ADroppedSymbolLandsAtTheDropPointAsOneStepSelected) {
    CComponent* old = AddComponent("R", {-300, -200, -200, -150});
    old->selected = 1;
    int steps = Steps();
    ASSERT_TRUE(ctrl.DropComponent(Type("Resistor"), C(101, 52)));
    CComponent* made = page->components.back();
    EXPECT_EQ(made->type, Type("Resistor"));
    // As a double click: centred on the point snapped to the grid.
    EXPECT_EQ(made->pos, (CRect{70, 40, 130, 60}));
    EXPECT_TRUE(made->selected);
    EXPECT_FALSE(old->selected);
    EXPECT_EQ(Steps(), steps + 1);
    ctrl.Undo();
    EXPECT_EQ(page->components.size(), 1u);

    // The same as a double click with the type chosen in the type box.
    host.currentType = Type("Resistor");
    DoubleClick(101, 52);
    EXPECT_EQ(page->components.back()->pos, (CRect{70, 40, 130, 60}));

    // No type: a message, nothing made.
    EXPECT_FALSE(ctrl.DropComponent(nullptr, C(0, 0)));
    EXPECT_EQ(host.messages, std::vector<std::string>{kNoComponentTypeMessage});
}

TEST_F(Navigation, APageShownAgainKeepsItsViewAndANewOneStartsFitted) {
    PageViewports viewports(false);
    viewports.Attach(ctrl, page);
    EXPECT_EQ(ctrl.scale, 1.0); // a new document's first page keeps the default view
    ctrl.SetViewport({10, 20, 2.0});
    CPage* second = diagram.AddPage();
    second->AddWire();
    viewports.Attach(ctrl, second);
    EXPECT_NE(ctrl.scale, 2.0);
    viewports.Attach(ctrl, page);
    EXPECT_EQ(ctrl.scale, 2.0);
    EXPECT_EQ(ctrl.centreX, 10);

    // Add page shows its new page itself before the window attaches it: the page left keeps
    // its view and the new one starts fitted all the same.
    ctrl.OnAddPage();
    CPage* added = ctrl.page;
    viewports.Attach(ctrl, added);
    EXPECT_NEAR(ctrl.PageRectToClient(added->GetPageRect()).Height(), 600 - 2 * kFitMarginPixels,
                2);
    viewports.Attach(ctrl, page);
    EXPECT_EQ(ctrl.scale, 2.0);
}

TEST(LibraryFilter, MatchesSubstringsWhateverTheirCase) {
    auto library = MakeTestLibrary();
    EXPECT_EQ(FilterTypes(*library, "res"), (std::vector<int>{1}));
    EXPECT_EQ(FilterTypes(*library, "R"), (std::vector<int>{0, 1, 2})); // "Tri" too
    EXPECT_EQ(FilterTypes(*library, "").size(), library->types.size());
    EXPECT_TRUE(FilterTypes(*library, "resx").empty());
    EXPECT_TRUE(NameMatches("\xC9tat", "\xE9t")); // accented capitals fold too
}

} // namespace
