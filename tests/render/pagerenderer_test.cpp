/*
 * Builds a page by hand from components, pins, vertices and connections, then checks, as text,
 * each call RenderPage makes on a recording drawer. The fixture's diagram starts with one page,
 * and three component types are prepared: one plain, one with a drawing, and one with both a
 * drawing and an image. Tests add objects through the helpers, render, and compare the whole call
 * list or one chosen entry. Between cases they clear the page with DeleteContents, so each render
 * sees only that case.
 */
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

class PageRendererTest : public testing::Test {
  protected:
    // Members are built in declaration order: library first, then diagram, then page, so page can
    // take the diagram's first page.
    PageRendererTest() : diagram(&library), page(diagram.pages.front()) {
        plain.name = "Plain";
        drawn.name = "Drawn";
        drawn.drawing = "0 0 m 1 1 l s";
        imaged.name = "Imaged";
        imaged.drawing = "0 0 m 1 1 l s"; // the image wins
        // One 1 by 1 pixel of four zero bytes, with a stride of 4.
        imaged.pixels.assign(4, 0);
        imaged.stride = 4;
        imaged.imageWidth = 1;
        imaged.imageHeight = 1;
    }

    // Adds a component of the given type at box, in page coordinates; a component added later is
    // drawn over earlier ones.
    CComponent* Add(CComponentType& type, CRect box) {
        auto* component = new CComponent(page);
        component->type = &type;
        component->pos = box;
        page->components.push_back(component);
        return component;
    }

    // The pin's pos is relative to the component's top-left corner: pin (40, 10) on box (100, 200,
    // 140, 220) draws at (140, 210).
    CConnectionPoint* AddPin(CComponent* component, int x, int y, std::string inner = "",
                             std::string outer = "") {
        auto* pin = new CConnectionPoint(page);
        pin->component = component;
        pin->pos = {x, y};
        pin->innerText = std::move(inner);
        pin->outerText = std::move(outer);
        component->pins.push_back(pin);
        return pin;
    }

    CVertex* AddVertex(int x, int y) {
        auto* vertex = new CVertex(page);
        vertex->pos = {x, y};
        page->vertices.push_back(vertex);
        return vertex;
    }

    // Both ends are taken as vertices, so pins are passed here too. The counts raised here decide
    // which vertices get dots.
    void Connect(CVertex* a, CVertex* b) {
        auto* connection = new CConnection(page);
        connection->id1 = a;
        connection->id2 = b;
        page->connections.push_back(connection);
        ++a->connectionCount;
        ++b->connectionCount;
    }

    // Each drawer call comes back as one string, in drawing order.
    std::vector<std::string> Render() {
        CRecordingDrawer drawer;
        RenderPage(*page, drawer);
        return drawer.Calls();
    }

    CComponentLibrary library;
    CDiagram diagram;
    CPage* page;
    CComponentType plain;
    CComponentType drawn;
    CComponentType imaged;
};

TEST_F(PageRendererTest, EmptyPageDrawsNothing) {
    EXPECT_TRUE(Render().empty());
}

TEST_F(PageRendererTest, BodyIsImageThenDrawingThenInnerTextThenFrame) {
    CRect box{0, 0, 40, 20};
    struct Case {
        CComponentType* type;
        const char* inner;
        int drawBorder;
        int selected;
        std::vector<std::string> calls;
    };
    // The title is drawn even when the outer text is empty, centred above the box at x = (0 + 40)
    // / 2.
    const std::string title = "Text 20 0 '' 0 3 2";
    const std::string frame = "FrameRect 0 0 40 20";
    // An image replaces both the drawing and the inner text, and a drawing replaces the inner
    // text. A drawing's point (1, 1) maps to the box's corner (40, 20). A plain box without inner
    // text is framed before its title, and drawBorder or selection adds a second frame after the
    // title.
    const Case cases[] = {
        {&imaged, "hidden", 0, 0, {"DrawImage 0 0 40 20 'Imaged' 0", title}},
        {&drawn,
         "hidden",
         0,
         0,
         {"BeginPath", "MoveTo 0 0", "LineTo 40 20", "EndPath", "PaintPath 1 0 width 0", title}},
        {&plain, "in", 0, 0, {"Text 20 10 'in' 0 3 3", title}},
        {&plain, "in", 1, 0, {"Text 20 10 'in' 0 3 3", title, frame}},
        {&plain, "", 0, 0, {frame, title}},
        {&plain, "", 1, 0, {frame, title, frame}},
        {&plain, "", 0, 1, {frame, title, frame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->name + " " + c.inner);
        // Clears the previous case's component, so each render holds only one.
        page->DeleteContents();
        // drawBorder sits on the type and is shared by every component of it, so each case sets it
        // again.
        c.type->drawBorder = c.drawBorder;
        CComponent* component = Add(*c.type, box);
        component->innerText = c.inner;
        component->selected = c.selected;
        EXPECT_EQ(Render(), c.calls);
    }
}

TEST_F(PageRendererTest, TitleLiesOutsideTheChosenSide) {
    struct Case {
        Side side;
        int revert;
        int align;
        const char* call;
    };
    // Box (3, 10, 8, 31): midpoints are truncated, (3 + 8) / 2 = 5 and (10 + 31) / 2 = 20.
    const Case cases[] = {
        {SIDE_TOP, 0, 3, "Text 5 10 'T' 0 3 2"},    {SIDE_TOP, 1, 3, "Text 5 10 'T' 1 1 3"},
        {SIDE_LEFT, 0, 3, "Text 3 20 'T' 1 3 2"},   {SIDE_LEFT, 1, 3, "Text 3 20 'T' 0 2 3"},
        {SIDE_BOTTOM, 0, 3, "Text 5 31 'T' 0 3 1"}, {SIDE_BOTTOM, 1, 3, "Text 5 31 'T' 1 2 3"},
        {SIDE_RIGHT, 0, 3, "Text 8 20 'T' 1 3 1"},  {SIDE_RIGHT, 1, 3, "Text 8 20 'T' 0 1 3"},
        {SIDE_TOP, 0, 1, "Text 3 10 'T' 0 1 2"},    {SIDE_TOP, 0, 2, "Text 8 10 'T' 0 2 2"},
        {SIDE_LEFT, 0, 1, "Text 3 31 'T' 1 1 2"},   {SIDE_LEFT, 1, 1, "Text 3 10 'T' 0 2 1"},
        {SIDE_RIGHT, 0, 2, "Text 8 10 'T' 1 2 1"},  {SIDE_RIGHT, 1, 2, "Text 8 31 'T' 0 1 2"},
        {SIDE_BOTTOM, 1, 1, "Text 3 31 'T' 1 2 1"}, {SIDE_TOP, 1, 2, "Text 8 10 'T' 1 1 2"},
    };
    // Without a border and with empty inner text, the calls are the frame and then the title, so
    // at(1) is the title.
    plain.drawBorder = 0;
    for (const Case& c : cases) {
        page->DeleteContents();
        CComponent* component = Add(plain, {3, 10, 8, 31});
        component->outerText = "T";
        component->title_side = c.side;
        component->revertTitle = c.revert;
        component->title_align = static_cast<HAlign>(c.align);
        EXPECT_EQ(Render().at(1), c.call) << c.side << " " << c.revert << " " << c.align;
    }
}

TEST_F(PageRendererTest, InnerTextSitsAgainstTheChosenEdges) {
    struct Case {
        int h, v, revert;
        const char* call;
    };
    const Case cases[] = {
        {1, 1, 0, "Text 3 10 'in' 0 1 1"}, {2, 2, 0, "Text 8 31 'in' 0 2 2"},
        {3, 3, 0, "Text 5 20 'in' 0 3 3"}, {1, 1, 1, "Text 3 31 'in' 1 1 1"},
        {2, 2, 1, "Text 8 10 'in' 1 2 2"}, {3, 3, 1, "Text 5 20 'in' 1 3 3"},
        {1, 2, 1, "Text 8 31 'in' 1 1 2"},
    };
    // Non-empty inner text replaces the frame, so at(0) is the inner text. Without revert,
    // alignment 1 picks the low edge, 2 the high edge and 3 the truncated middle, giving (3, 10),
    // (8, 31) and (5, 20).
    plain.drawBorder = 0;
    for (const Case& c : cases) {
        page->DeleteContents();
        CComponent* component = Add(plain, {3, 10, 8, 31});
        component->innerText = "in";
        component->in_h_align = static_cast<HAlign>(c.h);
        component->in_v_align = static_cast<VAlign>(c.v);
        component->revertInner = c.revert;
        EXPECT_EQ(Render().at(0), c.call) << c.h << " " << c.v << " " << c.revert;
    }
}

TEST_F(PageRendererTest, PinTextsFollowTheSideOfThePin) {
    plain.drawBorder = 0;
    CComponent* component = Add(plain, {100, 200, 140, 220});
    component->title_side = SIDE_TOP;
    AddPin(component, 0, 0, "i", "o");   // a corner on the top edge counts as top
    AddPin(component, 0, 10, "i", "o");  // left
    AddPin(component, 40, 20, "i", "o"); // the bottom-right corner counts as bottom
    AddPin(component, 40, 10, "i", "o"); // right
    AddPin(component, 20, 10, "i", "o"); // inside
    AddPin(component, 50, 30);           // beyond the box, without texts
    std::vector<std::string> calls = Render();
    // The first two calls are the body's frame and title. After them, each pin adds an inner and
    // an outer text, padded with a space.
    std::vector<std::string> pinCalls(calls.begin() + 2, calls.end());
    std::vector<std::string> expected = {
        "Text 100 200 'i ' 1 2 3", "Text 100 200 ' o' 1 1 2", // top
        "Text 100 210 'o ' 0 2 2", "Text 100 210 ' i' 0 1 3", // left
        "Text 140 220 'o ' 1 2 2", "Text 140 220 ' i' 1 1 3", // bottom
        "Text 140 210 'i ' 0 2 3", "Text 140 210 ' o' 0 1 2", // right
        "Text 120 210 'i ' 0 2 3", "Text 120 210 ' o' 0 1 3", // inside
        "Text 150 230 ' ' 0 2 3",  "Text 150 230 ' ' 0 1 3",  // beyond
    };
    EXPECT_EQ(pinCalls, expected);
}

TEST_F(PageRendererTest, DotsLinesAndDrawingOrder) {
    plain.drawBorder = 0;
    // A pin's dot is a square reaching 2 units each way from the pin: pin (40, 10) gives 38 8 42
    // 12.
    plain.connectionDot = 1;
    CComponent* first = Add(plain, {0, 0, 40, 20});
    CConnectionPoint* pin = AddPin(first, 40, 10);
    CComponent* second = Add(drawn, {100, 0, 140, 20});
    CVertex* bend = AddVertex(60, 10);
    CVertex* junction = AddVertex(80, 10);
    CVertex* loose = AddVertex(80, 50);
    AddVertex(90, 90); // unconnected
    Connect(pin, bend);
    Connect(bend, junction);
    Connect(junction, loose);
    // A count of 3 marks the junction. The bend keeps its count of 2 and gets no dot, while the
    // loose end with 1 and the unconnected vertex with 0 both get one.
    junction->connectionCount = 3;
    second->selected = 1;
    // Components come first, each with its pins' dots and texts, then the vertex dots, then every
    // connection as a MoveTo and LineTo pair.
    std::vector<std::string> calls = Render();
    std::vector<std::string> expected = {
        "FrameRect 0 0 40 20",    // first body
        "Text 20 0 '' 0 3 2",     // its title
        "FillRect 38 8 42 12",    // its pin's dot
        "Text 40 10 ' ' 0 2 3",   // and texts
        "Text 40 10 ' ' 0 1 2",   //
        "BeginPath",              // second body, a later component covering the first
        "MoveTo 100 0",           //
        "LineTo 140 20",          //
        "EndPath",                //
        "PaintPath 1 0 width 0",  //
        "Text 120 0 '' 0 3 2",    //
        "FrameRect 100 0 140 20", // selected: framed
        "FillRect 78 8 82 12",    // junction (the bend with two wires has no dot)
        "FillRect 78 48 82 52",   // loose end
        "FillRect 88 88 92 92",   // unconnected vertex
        "MoveTo 40 10",           // connections last, pin to bend ...
        "LineTo 60 10",           //
        "MoveTo 60 10",           //
        "LineTo 80 10",           //
        "MoveTo 80 10",           //
        "LineTo 80 50",           //
    };
    EXPECT_EQ(calls, expected);
}

} // namespace
