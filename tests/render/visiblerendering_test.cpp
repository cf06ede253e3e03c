#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/selectedobjects.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "render/drawinglanguage.h"
#include "render/pagerenderer.h"
#include "render/recordingdrawer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Interpreted(const std::vector<std::string>& drawings, int orientation) {
    CRecordingDrawer drawer;
    for (const std::string& drawing : drawings) {
        drawer.ExecuteDrawing(-7, 3, 93, 53, drawing, orientation);
    }
    return drawer.Calls();
}

std::vector<std::string> RunAsPrograms(const std::vector<std::string>& drawings, int orientation) {
    CRecordingDrawer drawer;
    for (const std::string& drawing : drawings) {
        std::optional<DrawingProgram> program = DrawingProgram::Parse(drawing);
        EXPECT_TRUE(program.has_value()) << drawing;
        if (program) {
            program->Run(drawer, -7, 3, 93, 53, orientation);
        }
    }
    return drawer.Calls();
}

TEST(DrawingProgram, MakesTheSameCallsAsTheInterpreter) {
    MessageRecorder messages;
    CComponentLibrary library;
    ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    // Every symbol of the library, then forms the library may not use; drawn one after another
    // on one drawer, so that a pen width left over from the previous drawing would show.
    std::vector<std::string> drawings;
    for (const auto& type : library.types) {
        if (!type->drawing.empty()) {
            drawings.push_back(type->drawing);
        }
    }
    ASSERT_GT(drawings.size(), 10u);
    for (const char* extra :
         {"0.5 w 0 0 m 1 0.5 l 0 1 l 0 0 l F", "0 0m 1 0.5l p 5e-1 1 l s", "0.5 0.5 1 0.5 r s",
          "0 0 m 0 0 0.5 1 1 0 c f", "s", "0.3 w", "2 1.5 m s"}) {
        drawings.push_back(extra);
    }
    drawings.push_back(std::string("0 0 m 1 1 l s\0 0 0 m s", 20)); // ends at the NUL
    for (int orientation = 0; orientation < 4; ++orientation) {
        SCOPED_TRACE(orientation);
        EXPECT_EQ(RunAsPrograms(drawings, orientation), Interpreted(drawings, orientation));
    }
}

TEST(DrawingProgram, RefusesWhatTheCheckRefusesAndMeasuresItsOverhang) {
    for (const char* bad : {"0 0 m", "0 0 m 1 l s", "1 2", "0 0 x s"}) {
        EXPECT_FALSE(DrawingProgram::Parse(bad).has_value()) << bad;
    }
    struct Case {
        const char* drawing;
        double overhang; // for a box 100 wide and 50 high
    };
    const Case cases[] = {
        {"0 0 m 1 1 l s", 0},
        {"0.5 0.5 1 0.5 r s", 0},    // the circle touches the box from inside
        {"2 1.5 m s", 100},          // one box width beyond the right edge
        {"0.1 0.5 0.6 0.5 r s", 40}, // the circle passes the left edge by 0.4
        {"4 w 0 0 m 1 1 l s 0.5 w s", 2},
    };
    for (const Case& c : cases) {
        std::optional<DrawingProgram> program = DrawingProgram::Parse(c.drawing);
        ASSERT_TRUE(program.has_value()) << c.drawing;
        EXPECT_DOUBLE_EQ(program->Overhang(100, 50), c.overhang) << c.drawing;
    }
}

// A page around the visible area (0, 0, 100, 100) where texts reach 10 units per character
// plus a line of 5.
class VisibleRenderingTest : public testing::Test {
  protected:
    VisibleRenderingTest() : diagram(&library), page(diagram.pages.front()) {
        plain.name = "Plain";
        drawn.name = "Drawn";
        area.left = 0;
        area.top = 0;
        area.right = 100;
        area.bottom = 100;
        area.widestCharacter = 10;
        area.lineHeight = 5;
    }

    CComponent* Add(CComponentType& type, CRect box, std::string title = "") {
        auto* component = new CComponent(page);
        component->type = &type;
        component->pos = box;
        component->outerText = std::move(title);
        page->components.push_back(component);
        return component;
    }

    CVertex* AddVertex(int x, int y) {
        auto* vertex = new CVertex(page);
        vertex->pos = {x, y};
        page->vertices.push_back(vertex);
        return vertex;
    }

    std::vector<std::string> Render(const VisibleArea* visible) {
        CRecordingDrawer drawer;
        RenderPage(*page, drawer, visible);
        return drawer.Calls();
    }

    CComponentLibrary library;
    CDiagram diagram;
    CPage* page;
    CComponentType plain;
    CComponentType drawn;
    VisibleArea area;
};

TEST_F(VisibleRenderingTest, SkipsOnlyWhatCannotReachTheArea) {
    struct Case {
        const char* what;
        CRect box;
        const char* title;
        const char* drawing; // empty: a plain frame
        int pinX, pinY;      // relative to the box; -1: no pin
        const char* pinText;
        bool drawn;
    };
    const Case cases[] = {
        {"inside", {10, 10, 20, 20}, "", "", -1, -1, "", true},
        {"far right", {300, 10, 320, 20}, "", "", -1, -1, "", false},
        {"far above", {10, -300, 20, -280}, "", "", -1, -1, "", false},
        // Empty texts still reach a line, and a dot 2 more: 5 + 2 beyond the box.
        {"within a line and a dot", {107, 10, 130, 20}, "", "", -1, -1, "", true},
        {"beyond a line and a dot", {108, 10, 130, 20}, "", "", -1, -1, "", false},
        {"a long title reaches in", {200, 10, 220, 20}, "0123456789", "", -1, -1, "", true},
        {"a short title does not", {200, 10, 220, 20}, "01234", "", -1, -1, "", false},
        {"a pin beyond the box", {300, 10, 320, 20}, "", "", -250, 5, "", true},
        {"a pin's text reaches in", {250, 10, 270, 20}, "", "", 0, 5, "01234567890123", true},
        {"a drawing beyond its box", {150, 10, 160, 20}, "", "-", -1, -1, "", true},
        {"the same drawing farther", {300, 10, 310, 20}, "", "-", -1, -1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page->DeleteContents();
        // "-": a line from the left edge to thirteen box widths left of it.
        drawn.drawing = "13 0.5 m 0 0.5 l s";
        CComponent* component = Add(std::string(c.drawing).empty() ? plain : drawn, c.box, c.title);
        if (std::string(c.drawing) == "-") {
            component->orientation = 2;
        }
        if (c.pinX != -1) {
            auto* pin = new CConnectionPoint(page);
            pin->component = component;
            pin->pos = {c.pinX, c.pinY};
            pin->outerText = c.pinText;
            component->pins.push_back(pin);
        }
        std::vector<std::string> all = Render(nullptr);
        EXPECT_EQ(Render(&area), c.drawn ? all : std::vector<std::string>{});
    }
}

TEST_F(VisibleRenderingTest, WiresAndDotsAreSkippedByTheirOwnBoxes) {
    CVertex* leftOutside = AddVertex(-50, 50);
    CVertex* rightOutside = AddVertex(150, 50);
    CVertex* farAway = AddVertex(150, 400);
    CVertex* nearEdge = AddVertex(101, 400);
    AddVertex(102, 100); // an open end whose dot touches the corner
    auto connect = [this](CVertex* a, CVertex* b) {
        auto* connection = new CConnection(page);
        connection->id1 = a;
        connection->id2 = b;
        page->connections.push_back(connection);
        ++a->connectionCount;
        ++b->connectionCount;
    };
    connect(leftOutside, rightOutside); // crosses the area
    connect(rightOutside, farAway);     // passes beside it
    connect(farAway, nearEdge);         // below it
    EXPECT_EQ(Render(&area), (std::vector<std::string>{"FillRect 100 98 104 102", "MoveTo -50 50",
                                                       "LineTo 150 50"}));
    // An area over everything draws what the exports draw, in the same order.
    VisibleArea everything = area;
    everything.left = everything.top = -1000;
    everything.right = everything.bottom = 1000;
    Add(plain, {10, 10, 20, 20}, "T");
    Add(plain, {500, 500, 520, 520}, "U");
    EXPECT_EQ(Render(&everything), Render(nullptr));
}

// The screen gathers the selection while it renders; it must find what a walk of its own finds,
// in the same order, whether an object is drawn, skipped as unseen, or drawn as a bare box.
TEST_F(VisibleRenderingTest, GathersTheSelectionWhateverItDraws) {
    auto addPin = [this](CComponent* component, int x, int y, bool selected) {
        auto* pin = new CConnectionPoint(page);
        pin->component = component;
        pin->pos = {x, y};
        pin->selected = selected;
        component->pins.push_back(pin);
        return pin;
    };
    auto connect = [this](CVertex* a, CVertex* b, bool selected) {
        auto* connection = new CConnection(page);
        connection->id1 = a;
        connection->id2 = b;
        connection->selected = selected;
        page->connections.push_back(connection);
    };
    CComponent* seen = Add(plain, {10, 10, 40, 20});
    CComponent* unseen = Add(plain, {500, 10, 530, 20});
    CComponent* tiny = Add(plain, {60, 60, 62, 61});
    seen->selected = unseen->selected = 1;
    CConnectionPoint* seenPin = addPin(seen, 0, 5, true);
    addPin(seen, 30, 5, false);
    CConnectionPoint* unseenPin = addPin(unseen, 30, 5, true);
    CConnectionPoint* tinyPin = addPin(tiny, 2, 1, true);
    CVertex* near = AddVertex(50, 50);
    CVertex* far = AddVertex(900, 900);
    near->selected = far->selected = 1;
    AddVertex(70, 70);
    connect(seenPin, near, true);
    connect(near, far, false);
    connect(unseenPin, far, true);
    connect(tinyPin, near, false);

    const SelectedObjects expected = GatherSelection(*page);
    ASSERT_EQ(expected.components.size(), 2u);
    ASSERT_EQ(expected.pins.size(), 3u);
    ASSERT_EQ(expected.vertices.size(), 2u);
    ASSERT_EQ(expected.connections.size(), 2u);
    VisibleArea zoomedOut = area;
    zoomedOut.scale = 1; // the tiny box is drawn bare
    for (const VisibleArea* visible :
         {static_cast<const VisibleArea*>(nullptr), static_cast<const VisibleArea*>(&area),
          static_cast<const VisibleArea*>(&zoomedOut)}) {
        CRecordingDrawer drawer;
        SelectedObjects gathered;
        RenderPage(*page, drawer, visible, &gathered);
        EXPECT_EQ(gathered.components, expected.components);
        EXPECT_EQ(gathered.pins, expected.pins);
        EXPECT_EQ(gathered.vertices, expected.vertices);
        EXPECT_EQ(gathered.connections, expected.connections);
    }
}

} // namespace
