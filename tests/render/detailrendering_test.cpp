#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "render/pagerenderer.h"
#include "render/recordingdrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One symbol with a title, pin texts and pin dots, wired to a loose end, on a page seen whole.
class DetailRenderingTest : public testing::Test {
  protected:
    DetailRenderingTest() : diagram(&library), page(diagram.pages.front()) {
        symbol.name = "Symbol";
        symbol.drawing = "0 0.5 m 1 0.5 l s";
        symbol.connectionDot = 1;
        component = new CComponent(page);
        component->type = &symbol;
        component->pos = {0, 0, 80, 20};
        component->outerText = "R1";
        page->components.push_back(component);
        auto* pin = new CConnectionPoint(page);
        pin->component = component;
        pin->pos = {80, 10};
        pin->outerText = "1";
        component->pins.push_back(pin);
        auto* loose = new CVertex(page);
        loose->pos = {120, 10};
        page->vertices.push_back(loose);
        auto* wire = new CConnection(page);
        wire->id1 = pin;
        wire->id2 = loose;
        page->connections.push_back(wire);
        ++pin->connectionCount;
        ++loose->connectionCount;
        area.left = area.top = -1000;
        area.right = area.bottom = 1000;
    }

    std::vector<std::string> Render(const VisibleArea* visible) {
        CRecordingDrawer drawer;
        RenderPage(*page, drawer, visible);
        return drawer.Calls();
    }

    std::vector<std::string> RenderAtScale(double scale) {
        VisibleArea seen = area;
        seen.scale = scale;
        return Render(&seen);
    }

    CComponentLibrary library;
    CDiagram diagram;
    CPage* page;
    CComponentType symbol;
    CComponent* component;
    VisibleArea area;
};

TEST_F(DetailRenderingTest, ReadableScalesDrawEverythingAsTheExportsDo) {
    std::vector<std::string> full = Render(nullptr);
    ASSERT_EQ(full, (std::vector<std::string>{
                        "BeginPath", "MoveTo 0 10", "LineTo 80 10", "EndPath",
                        "PaintPath 1 0 width 0", "Text 40 0 'R1' 0 3 2", "FrameRect 0 0 80 20",
                        "FillRect 78 8 82 12", "Text 80 10 ' ' 0 2 3", "Text 80 10 ' 1' 0 1 2",
                        "FillRect 118 8 122 12", "MoveTo 80 10", "LineTo 120 10"}));
    // The box is 80 units long: simplified only below the threshold. An area that gives no
    // scale keeps every detail, as no area (the exports) does.
    for (double scale : {0.0, 1.0}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(RenderAtScale(scale), full);
    }
}

TEST_F(DetailRenderingTest, TinyComponentsBecomeTheirBoxAndTinyDotsGo) {
    struct Case {
        double scale;
        std::vector<std::string> calls;
    };
    std::vector<std::string> full = Render(nullptr);
    std::vector<std::string> withoutDots;
    for (const std::string& call : full) {
        if (call.rfind("FillRect", 0) != 0) {
            withoutDots.push_back(call);
        }
    }
    ASSERT_EQ(withoutDots.size(), full.size() - 2);
    const std::vector<std::string> boxAndWire = {"FrameRect 0 0 80 20", "MoveTo 80 10",
                                                 "LineTo 120 10"};
    const Case cases[] = {
        {kSmallestDotPixels / 4, full}, // a dot exactly a pixel across stays
        {kSmallestDotPixels / 4 * 0.99, withoutDots},
        // Just below the threshold the component is its box; the wire keeps its full length.
        {kSimplifiedComponentPixels / 80 * 0.99, boxAndWire},
        {0.001, boxAndWire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(RenderAtScale(c.scale), c.calls);
    }
    // Out of the area, a simplified component is skipped like any other.
    area.left = 500;
    EXPECT_EQ(RenderAtScale(0.01), (std::vector<std::string>{}));
}

TEST_F(DetailRenderingTest, AComponentBelowTheThresholdInOneDirectionOnlyKeepsItsDetail) {
    // Tall and thin: 4 units wide, 80 high. Its longer side decides.
    component->pos = {0, 0, 4, 80};
    component->pins.front()->pos = {4, 10};
    EXPECT_EQ(RenderAtScale(kSimplifiedComponentPixels / 80).front(), "BeginPath");
    EXPECT_EQ(RenderAtScale(kSimplifiedComponentPixels / 80 * 0.99).front(), "FrameRect 0 0 4 80");
}

} // namespace
