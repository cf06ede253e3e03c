/*
 * Tests of the document text format: a diagram is built in memory or read from text, written back
 * and compared character for character, so reader and writer must agree on every attribute, list
 * order and the CRLF line ends. The DocumentTest fixture owns a test library, a diagram that uses
 * it and a message recorder whose contents the tests check after each read. Read clears all pages
 * before parsing, so every call starts from an empty diagram and a refused text must leave it
 * empty. Other tests feed unusual or faulty text and check the refusal message. ClipboardTest
 * copies a page's selection with WritePage and pastes it with ReadPageText into a scratch page.
 */
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Ends every line, the last one included, with "\r\n", the line ending the writer produces; an
// empty list gives an empty string.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Smallest complete document: one page with one component holding one pin, one vertex and one
// connection from that pin to the vertex. The first test builds the same content in code and
// expects exactly this text.
const std::string exampleDocument = Lines({
    R"x(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)x",
    R"x(<Page width=0 height=0 name="Page 1">)x",
    R"x(<Components>)x",
    R"x(<Component type="R" pos="(100,100,250,200)" orientation=0 innerText="" outerText="R1" title_align=center title_side=top revertTitle=false revertInner=false NoTitle=false in_h_align=center in_v_align=center>)x",
    R"x(<ConnectionPoints>)x",
    R"x(<ConnectionPoint pos="(0,50)" id=65537 innerText="" outerText=""/>)x",
    R"x(</ConnectionPoints>)x",
    R"x(</Component>)x",
    R"x(</Components>)x",
    R"x(<Vertices>)x",
    R"x(<Vertice pos="(40,150)" id=1/>)x",
    R"x(</Vertices>)x",
    R"x(<Connections>)x",
    R"x(<Connection id1=65537 id2=1/>)x",
    R"x(</Connections>)x",
    R"x(</Page>)x",
    R"x(</Document>)x",
});

// Members are initialised in declaration order, so library exists before diagram takes its
// pointer. The tests rely on a fresh diagram holding one page, because some of them use FirstPage
// before any read.
class DocumentTest : public ::testing::Test {
  protected:
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    MessageRecorder messages;

    // A failed write fails the test and shows the problem text, but whatever reached the stream is
    // still returned, so the comparison that follows also reports.
    std::string Write(CDiagram& source) {
        CMemoryOutputStream out;
        std::string problem;
        EXPECT_TRUE(WriteDocument(source, out, &problem)) << problem;
        return std::string(out.GetData(), out.GetLength());
    }
    // Removing all pages first makes the diagram reflect only this text; after a refused read the
    // tests expect no page at all.
    bool Read(const std::string& text) {
        diagram.RemoveAllPages();
        CStringInputStream in(text);
        return ReadDocument(diagram, in);
    }
    // Dereferences the front page without a check, so callers need at least one page.
    CPage& FirstPage() { return *diagram.pages.front(); }
};

// The objects are linked directly instead of going through a reader, so the text shows exactly
// what the writer makes of them.
TEST_F(DocumentTest, TheExampleDocumentIsWrittenExactly) {
    CPage& page = FirstPage();
    auto* component = new CComponent(&page);
    page.components.push_back(component);
    component->pos = {100, 100, 250, 200};
    component->SetType(library->FindType("R"));
    component->outerText = "R1";
    CConnectionPoint* pin = component->AddPin(0, 50);
    auto* vertex = new CVertex(&page);
    vertex->pos = {40, 150};
    page.vertices.push_back(vertex);
    auto* connection = new CConnection(&page);
    connection->id1 = pin;
    connection->id2 = vertex;
    // Each end of the single connection gets a count of 1, the same count that reading the text
    // back gives.
    pin->connectionCount = vertex->connectionCount = 1;
    page.connections.push_back(connection);
    EXPECT_EQ(Write(diagram), exampleDocument);

    // A read followed by another write must reproduce the same text and report no message.
    ASSERT_TRUE(Read(exampleDocument));
    EXPECT_EQ(Write(diagram), exampleDocument);
    EXPECT_TRUE(messages.Messages().empty());
}

// Every attribute holds a value other than its default, and there is a second, empty page, so any
// attribute that is dropped, reordered or formatted differently shows up in the comparison.
TEST_F(DocumentTest, EveryFieldSurvivesAWriteAndARead) {
    const std::string text = Lines({
        R"x(<Document width=3000 height=1000 name="Doc 'A' <1>" fontname="Arial" fontsize=9 version="2.5">)x",
        R"x(<Page width=500 height=400 name="Main">)x",
        R"x(<Components>)x",
        R"x(<Component type="Resistor" pos="(0,0,20,60)" orientation=1 innerText="10k" outerText="R1" title_align=left title_side=left revertTitle=true revertInner=false NoTitle=true in_h_align=right in_v_align=bottom>)x",
        R"x(<ConnectionPoints>)x",
        R"x(<ConnectionPoint pos="(10,0)" id=65537 innerText="a" outerText="1"/>)x",
        R"x(<ConnectionPoint pos="(10,60)" id=65538 innerText="" outerText="2"/>)x",
        R"x(</ConnectionPoints>)x",
        R"x(</Component>)x",
        R"x(<Component type="R" pos="(-100,-50,-40,-10)" orientation=3 innerText="" outerText="" title_align=right title_side=right revertTitle=false revertInner=true NoTitle=false in_h_align=left in_v_align=top>)x",
        R"x(<ConnectionPoints>)x",
        R"x(</ConnectionPoints>)x",
        R"x(</Component>)x",
        R"x(</Components>)x",
        R"x(<Vertices>)x",
        R"x(<Vertice pos="(40,150)" id=1/>)x",
        R"x(<Vertice pos="(-5,-5)" id=2/>)x",
        R"x(</Vertices>)x",
        R"x(<Connections>)x",
        R"x(<Connection id1=65537 id2=1/>)x",
        R"x(<Connection id1=1 id2=2/>)x",
        R"x(<Connection id1=2 id2=65538/>)x",
        R"x(</Connections>)x",
        R"x(</Page>)x",
        R"x(<Page width=0 height=0 name="Empty">)x",
        R"x(<Components>)x",
        R"x(</Components>)x",
        R"x(<Vertices>)x",
        R"x(</Vertices>)x",
        R"x(<Connections>)x",
        R"x(</Connections>)x",
        R"x(</Page>)x",
        R"x(</Document>)x",
    });
    // The input text is also the expected output. The document name holds quotes and angle
    // brackets inside its quoted value, and those must survive unchanged.
    ASSERT_TRUE(Read(text));
    EXPECT_EQ(Write(diagram), text);
    EXPECT_EQ(diagram.name, "Doc 'A' <1>");
    EXPECT_EQ(diagram.fontsize, 9);
    ASSERT_EQ(diagram.pages.size(), 2u);
    CPage& page = FirstPage();
    EXPECT_EQ(page.width, 500);
    const CComponent* r1 = page.components.front();
    EXPECT_EQ(r1->type, library->FindType("Resistor"));
    EXPECT_EQ(r1->orientation, 1);
    EXPECT_EQ(r1->title_align, HALIGN_LEFT);
    EXPECT_EQ(r1->title_side, SIDE_LEFT);
    EXPECT_EQ(r1->revertTitle, 1);
    EXPECT_EQ(r1->NoTitle, 1);
    EXPECT_EQ(r1->in_h_align, HALIGN_RIGHT);
    EXPECT_EQ(r1->in_v_align, VALIGN_BOTTOM);
    EXPECT_EQ(r1->pins.front()->innerText, "a");
    // Pin 65537 is an end of one connection only, the one to vertex 1.
    EXPECT_EQ(r1->pins.front()->connectionCount, 1);
    // Vertex 1 is an end of two connections, 65537 to 1 and 1 to 2, so its count is 2.
    EXPECT_EQ(page.vertices.front()->connectionCount, 2);
    // The second connection in list order is id1=1 id2=2, and its ends must resolve to the first
    // and last vertex objects.
    const CConnection* middle = *++page.connections.begin();
    EXPECT_EQ(middle->id1, page.vertices.front());
    EXPECT_EQ(middle->id2, page.vertices.back());
}

// Accepts an XML declaration, other element names for the document, page and component (Doc,
// Sheet, X) and missing attributes, and checks the defaults the reader fills in.
TEST_F(DocumentTest, ReaderToleranceAndDefaults) {
    const std::string text = Lines({
        R"x(<?xml version="1.0"?>)x",
        R"x(<Doc width=100 height=100>)x",
        R"x(<Sheet name="S">)x",
        R"x(<Components>)x",
        R"x(<X type="R" pos="(50,50,50,40)"/>)x",
        R"x(<X type="Wide" pos="(50,50,51,51)" orientation=1/>)x",
        R"x(</Components>)x",
        R"x(<Vertices>)x",
        R"x(<Vertice pos="(1,1)" id=7/>)x",
        R"x(<Vertice pos="(2,2)" id=7/>)x",
        R"x(<Vertice pos="(3,3)" id=8/>)x",
        R"x(</Vertices>)x",
        R"x(<Connections>)x",
        R"x(<Connection id1=7 id2=8/>)x",
        R"x(</Connections>)x",
        R"x(</Sheet>)x",
        R"x(<Sheet/>)x",
        R"x(</Doc>)x",
    });
    // The first of the two vertices numbered 7 has no connection: drop it from the text.
    std::string valid = text;
    // 29 is the length of that vertex line including its "\r\n", so the whole line goes and no
    // empty line is left.
    valid.erase(valid.find(R"x(<Vertice pos="(1,1)" id=7/>)x"), 29);
    // On failure the first recorded message, if there is one, is shown.
    ASSERT_TRUE(Read(valid)) << (messages.Messages().empty() ? "" : messages.Messages()[0]);
    ASSERT_EQ(diagram.pages.size(), 2u);
    // A missing version reads as empty, and a missing fontsize reads as 12.
    EXPECT_EQ(diagram.version, "");
    EXPECT_EQ(diagram.fontsize, 12);
    CPage& page = FirstPage();
    EXPECT_EQ(page.name, "S");
    const CComponent* free = page.components.front();
    // Neither box is kept as written. The first, (50,50,50,40), is expected back as 10 by 10 from
    // its top left corner, with title side and alignment at top and center.
    EXPECT_EQ(free->pos, (CRect{50, 50, 60, 60}));
    EXPECT_EQ(free->title_side, SIDE_TOP);
    EXPECT_EQ(free->title_align, HALIGN_CENTER);
    // The second box, with type Wide and orientation 1, is expected to become 20 wide and 30 high
    // from (50,50).
    EXPECT_EQ(page.components.back()->pos, (CRect{50, 50, 70, 80}));
    // The second page was the empty <Sheet/>, and it reads as a page with no components.
    EXPECT_TRUE(diagram.pages.back()->components.empty());
    // An empty version is still written, as version="".
    EXPECT_NE(Write(diagram).find("version=\"\""), std::string::npos);

    // With both vertices numbered 7 the connection takes the second, and the first is left
    // without a connection, which the wiring check refuses.
    EXPECT_FALSE(Read(text));
    // Exactly one message is expected, and it names the vertex id that has no connection.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].find("vertex id 7"), std::string::npos);
}

// The document is its root element: pages in elements after it are not the document's (they
// were once read as more pages) and nothing after it is kept.
TEST_F(DocumentTest, ElementsAfterTheRootAreNotPartOfTheDocument) {
    // The third element holds a Component with no attributes, which would be refused if read, so a
    // successful read shows that nothing after the root element is parsed into the diagram.
    ASSERT_TRUE(Read(Lines({R"x(<Doc><Page name="a"/></Doc>)x", R"x(<X><Page name="b"/></X>)x",
                            R"x(<Page name="c"><Components><Component/></Components></Page>)x"})));
    ASSERT_EQ(diagram.pages.size(), 1u);
    EXPECT_EQ(FirstPage().name, "a");
    EXPECT_TRUE(messages.Messages().empty());
}

// Each fault in a document is refused with a message naming the problem and where it is; nothing
// is left in the diagram and no internal check fires.
TEST_F(DocumentTest, FaultyDocumentsAreRefusedWithAMessage) {
    // Builds a one-page document from the three list bodies. pageAttributes goes straight after
    // the name attribute, so it must start with a space.
    auto page = [](const std::string& components, const std::string& vertices,
                   const std::string& connections, const std::string& pageAttributes = "") {
        return "<Document><Page name=\"P\"" + pageAttributes + "><Components>" + components +
               "</Components><Vertices>" + vertices + "</Vertices><Connections>" + connections +
               "</Connections></Page></Document>\r\n";
    };
    const std::string pin = R"x(<ConnectionPoints><ConnectionPoint pos="(0,5)" id=65537/>)x"
                            R"x(</ConnectionPoints>)x";
    const std::string box = R"x(<Component type="R" pos="(0,0,10,10)">)x" + pin + "</Component>";
    const std::string vertex = R"x(<Vertice pos="(1,1)" id=1/>)x";
    const std::string wire = R"x(<Connection id1=65537 id2=1/>)x";
    // The unaltered base document has to load, so each case below differs from a valid document
    // only in the fault it shows.
    ASSERT_TRUE(Read(page(box, vertex, wire))) << messages.Messages()[0];
    messages.Clear();
    // expected is matched as a substring of the last message, so a case may check only the part
    // that matters. 2147483648 is one past the int range and reads as a missing pos, while
    // 200000000 fits an int but lies beyond the coordinate limit.
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {"<Document><Page", "Not conformant xml file or IO error\n"},
        {"", "holds no element"},
        {"<!-- only a comment -->\r\n", "holds no element"},
        {page(R"x(<Component type="Nope" pos="(0,0,10,10)"/>)x", "", ""),
         "page 1 \"P\": component 1 (type \"Nope\"): the type \"Nope\" is not in the library"},
        {page(R"x(<Component pos="(0,0,10,10)"/>)x", "", ""),
         "the type \"\" is not in the library"},
        {page(R"x(<Component type="R"/>)x", "", ""), "component 1 (type \"R\"): pos is missing"},
        {page(R"x(<Component type="R" pos="(0,0,10)"/>)x", "", ""), "pos is missing or not"},
        {page(R"x(<Component type="R" pos="(0,0,10,2147483648)"/>)x", "", ""), "pos is missing"},
        {page(R"x(<Component type="R" pos="(0,0,10,200000000)"/>)x", "", ""), "lies beyond"},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" orientation=4/>)x", "", ""),
         "orientation \"4\" is not 0 to 3"},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" orientation=-1/>)x", "", ""),
         "orientation"},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" title_align=Left/>)x", "", ""),
         "title_align \"Left\" is not one of"},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" title_side=middle/>)x", "", ""),
         "title_side \"middle\""},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" in_h_align=top/>)x", "", ""),
         "in_h_align \"top\""},
        {page(R"x(<Component type="R" pos="(0,0,10,10)" in_v_align=left/>)x", "", ""),
         "in_v_align \"left\""},
        {page(
             R"x(<Component type="R" pos="(0,0,10,10)"><ConnectionPoints><ConnectionPoint pos="(0,5)"/></ConnectionPoints></Component>)x",
             "", ""),
         "component 1 (type \"R\"): pin 1: the id is missing, 0 or not a number"},
        {page(
             R"x(<Component type="R" pos="(0,0,10,10)"><ConnectionPoints><ConnectionPoint id=3/></ConnectionPoints></Component>)x",
             "", ""),
         "pin 1: pos is missing"},
        {page(box, R"x(<Vertice pos="(1,1)" id=0/>)x", wire), "vertex 1: the id is missing"},
        {page(box, R"x(<Vertice pos="(1,1)" id=99999999999/>)x", wire), "vertex 1: the id"},
        {page(box, R"x(<Vertice id=1/>)x", wire), "vertex 1: pos is missing"},
        {page(box, vertex, R"x(<Connection id1=65537/>)x"),
         "connection 1: id1 and id2 must both be present"},
        {page(box, vertex, R"x(<Connection id1=65537 id2=2/>)x"),
         "connection 1: id2=2 names no point of the page"},
        {page(box, vertex, wire + R"x(<Connection id1=1 id2=1/>)x"),
         "a connection from point id 1 to itself"},
        {page(box, vertex + R"x(<Vertice pos="(2,2)" id=2/>)x",
              wire + R"x(<Connection id1=2 id2=65537/>)x"),
         "component 1, pin id 65537: a pin with 2 connections"},
        {page(box, vertex, ""), "vertex id 1: a free vertex without any connection"},
        {page("", "", "", " width=-5"), "page 1 \"P\": width \"-5\" is not a size"},
        {"<Document height=-1/>\r\n", "the document's height \"-1\" is not a size"},
    };
    // messages is cleared for each case so that back() is this case's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.Clear();
        EXPECT_FALSE(Read(c.text));
        // Read has already removed every page, so an empty list means the refused text left no
        // page of its own.
        EXPECT_TRUE(diagram.pages.empty());
        // Stops at the first case without any message, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_NE(messages.Messages().back().find(c.expected), std::string::npos)
            << messages.Messages().back();
    }
}

// A page's lists are read in their usual order whatever their order in the file, and only the
// first list of each kind counts; the components of a page that opens with its Components list
// are read while the rest of the page is still being parsed, with the same outcome.
TEST_F(DocumentTest, ListsInAnyOrderReadAsInTheirUsualOrder) {
    // Each list is kept separate so the loop can put them in any order; the pin id 65537 and the
    // vertex id 1 are what the connection names.
    const std::string components =
        R"x(<Components><Component type="R" pos="(0,0,10,10)"><ConnectionPoints>)x"
        R"x(<ConnectionPoint pos="(0,5)" id=65537/></ConnectionPoints></Component></Components>)x";
    const std::string vertices = R"x(<Vertices><Vertice pos="(1,1)" id=1/></Vertices>)x";
    const std::string connections = R"x(<Connections><Connection id1=65537 id2=1/></Connections>)x";
    // A second Components list whose type is not in the library: it is refused if read, so a
    // successful load proves it is skipped.
    const std::string ignored = R"x(<Components><Component type="Nope"/></Components>)x";
    auto document = [](const std::string& body) {
        return "<Document><Page name=\"P\">" + body + "</Page></Document>\r\n";
    };
    ASSERT_TRUE(Read(document(components + vertices + connections)));
    // The text written from the usual order is the reference for every reordering.
    const std::string expected = Write(diagram);
    // The last two bodies put the ignored list after the real Components list: one right after it,
    // one at the end of the page.
    for (const std::string& body :
         {vertices + components + connections, connections + vertices + components,
          components + ignored + vertices + connections,
          vertices + connections + components + ignored}) {
        SCOPED_TRACE(body);
        ASSERT_TRUE(Read(document(body))) << messages.Messages().back();
        EXPECT_EQ(Write(diagram), expected);
    }
    // An empty first Components list is the page's list: the pin the connection names is not.
    EXPECT_FALSE(Read(document("<Components/>" + components + vertices + connections)));
    EXPECT_NE(messages.Messages().back().find("id1=65537 names no point"), std::string::npos);

    // A fault in a component is reported as soon as it is read, before the text after it.
    EXPECT_FALSE(Read(R"x(<Document><Page name="P"><Components><Component type="Nope"/><broken)x"));
    EXPECT_NE(messages.Messages().back().find("component 1 (type \"Nope\")"), std::string::npos)
        << messages.Messages().back();
}

// Builds a page with one component more than kMaxComponentsPerPage; the messages checked give that
// limit as 32767.
TEST_F(DocumentTest, TooManyComponentsForTheFileNumbersAreRefused) {
    std::string components;
    for (int i = 0; i < kMaxComponentsPerPage + 1; ++i) {
        components += R"x(<C type="R" pos="(0,0,10,10)"/>)x";
    }
    std::string text =
        "<Document><Page><Components>" + components + "</Components></Page></Document>\r\n";
    EXPECT_FALSE(Read(text));
    EXPECT_NE(messages.Messages().back().find("more than 32767 components"), std::string::npos);
    // One fewer is the capacity of a page, and it loads.
    text.erase(text.find("<C "), std::string(R"x(<C type="R" pos="(0,0,10,10)"/>)x").size());
    EXPECT_TRUE(Read(text));
    EXPECT_EQ(FirstPage().components.size(), static_cast<size_t>(kMaxComponentsPerPage));
    // A page the editor filled beyond the capacity is not written.
    auto* extra = new CComponent(&FirstPage());
    FirstPage().components.push_back(extra);
    extra->SetType(library->FindType("R"));
    CMemoryOutputStream out;
    std::string problem;
    EXPECT_FALSE(WriteDocument(diagram, out, &problem));
    EXPECT_NE(problem.find("more than 32767 components"), std::string::npos);
}

// Two free vertices joined by one connection form a page that is otherwise valid, so only the
// coordinate can make the write fail.
TEST_F(DocumentTest, APositionTheReaderWouldRefuseIsNotWritten) {
    CPage& page = FirstPage();
    auto* a = new CVertex(&page);
    auto* b = new CVertex(&page);
    page.vertices.push_back(a);
    page.vertices.push_back(b);
    auto* wire = new CConnection(&page);
    wire->id1 = a;
    wire->id2 = b;
    a->connectionCount = b->connectionCount = 1;
    page.connections.push_back(wire);
    // One past kMaxCoordinate on the y axis.
    b->pos = {0, kMaxCoordinate + 1};
    CMemoryOutputStream out;
    std::string problem;
    EXPECT_FALSE(WriteDocument(diagram, out, &problem));
    EXPECT_EQ(problem, "page \"Page 1\" holds a vertex at (0,100000001) beyond the coordinates "
                       "a file holds (100000000)");
    // Exactly kMaxCoordinate is accepted. The stream already holds the earlier output, and only
    // the returned result is checked.
    b->pos = {0, kMaxCoordinate};
    EXPECT_TRUE(WriteDocument(diagram, out, &problem));
}

// The coordinate text must hold every digit and the sign for the full int range, with no rounding,
// grouping or exponent.
TEST_F(DocumentTest, NumbersAreWrittenInFull) {
    CVertex vertex(&FirstPage());
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    for (auto [x, y, text] : {std::tuple{-2147483647 - 1, 2147483647, "(-2147483648,2147483647)"},
                              std::tuple{0, -9, "(0,-9)"}, std::tuple{10, 99, "(10,99)"},
                              std::tuple{100, -1000001, "(100,-1000001)"}}) {
        vertex.pos = {x, y};
        CMemoryOutputStream out;
        // The expected text shows that a vertex written alone gets id=1, with id placed before
        // pos, unlike the order inside a page.
        ASSERT_TRUE(WriteVertice(vertex, out, true));
        EXPECT_EQ(std::string(out.GetData(), out.GetLength()),
                  "<Vertice id=1 pos=\"" + std::string(text) + "\"/>\r\n");
    }
}

// Builds page content directly through helpers, then checks what Copy writes for the current
// selection.
class ClipboardTest : public DocumentTest {
  protected:
    // Safe to bind here because the base fixture, diagram included, is constructed before this
    // member.
    CPage& page = FirstPage();
    CComponent* AddComponent(const char* typeName, CRect box) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        component->pos = box;
        component->SetType(library->FindType(typeName));
        return component;
    }
    CVertex* AddVertex(int x, int y) {
        auto* vertex = new CVertex(&page);
        vertex->pos = {x, y};
        page.vertices.push_back(vertex);
        return vertex;
    }
    // Callers also pass pins, so a connection point converts to CVertex*. Both ends' counts are
    // incremented to match the new connection.
    CConnection* Connect(CVertex* a, CVertex* b) {
        auto* connection = new CConnection(&page);
        connection->id1 = a;
        connection->id2 = b;
        a->connectionCount++;
        b->connectionCount++;
        page.connections.push_back(connection);
        return connection;
    }
    // Going by the tests below, the output holds only the selected items and the points they
    // reach.
    std::string Copy() {
        CMemoryOutputStream out;
        EXPECT_TRUE(WritePage(page, out, true));
        return std::string(out.GetData(), out.GetLength());
    }
};

// Only the left component and the connection to the right component are selected; the loose vertex
// and its connection are not.
TEST_F(ClipboardTest, APinOfAnUnselectedComponentBecomesAFreeVertex) {
    CComponent* left = AddComponent("Resistor", {0, 0, 0, 0});
    CComponent* right = AddComponent("Resistor", {100, 0, 100, 0});
    CVertex* loose = AddVertex(-50, 10);
    Connect(loose, left->pins.front());
    CConnection* joining = Connect(left->pins.back(), right->pins.front());
    left->selected = 1;
    joining->selected = 1;
    std::string text = Copy();
    // The box {0,0,0,0} comes out as (0,0,60,20). The right component's pin, which is not copied
    // as a component, appears as a free vertex at its position (100,10) with id 131073.
    EXPECT_EQ(
        text,
        Lines({
            R"x(<Page width=0 height=0 name="Page 1">)x",
            R"x(<Components>)x",
            R"x(<Component type="Resistor" pos="(0,0,60,20)" orientation=0 innerText="" outerText="" title_align=center title_side=top revertTitle=false revertInner=false NoTitle=false in_h_align=center in_v_align=center>)x",
            R"x(<ConnectionPoints>)x",
            R"x(<ConnectionPoint pos="(0,10)" id=65537 innerText="" outerText=""/>)x",
            R"x(<ConnectionPoint pos="(60,10)" id=65538 innerText="" outerText=""/>)x",
            R"x(</ConnectionPoints>)x",
            R"x(</Component>)x",
            R"x(</Components>)x",
            R"x(<Vertices>)x",
            R"x(<Vertice pos="(100,10)" id=131073/>)x",
            R"x(</Vertices>)x",
            R"x(<Connections>)x",
            R"x(<Connection id1=65538 id2=131073/>)x",
            R"x(</Connections>)x",
            R"x(</Page>)x",
        }));
    // A scratch page without a diagram receives the pasted text, so the paste can be checked
    // without touching the source page.
    CPage scratch(nullptr, library.get());
    CStringInputStream in(text);
    ASSERT_TRUE(ReadPageText(scratch, in));
    EXPECT_EQ(scratch.components.size(), 1u);
    ASSERT_EQ(scratch.vertices.size(), 1u);
    EXPECT_EQ(scratch.vertices.front()->pos, (CPoint{100, 10}));
    // The vertex made from the pin keeps one connection, so it passes the wiring check.
    EXPECT_EQ(scratch.vertices.front()->connectionCount, 1);
}

// Only the b–c connection is selected, so a and its connection to b stay out of the text.
TEST_F(ClipboardTest, AConnectionBetweenFreeVerticesCopiesBothAndClearsTheMarks) {
    CVertex* a = AddVertex(0, 0);
    CVertex* b = AddVertex(10, 0);
    CVertex* c = AddVertex(20, 0);
    Connect(a, b);
    Connect(b, c)->selected = 1;
    std::string text = Copy();
    EXPECT_NE(text.find(Lines({"<Components>", "</Components>", "<Vertices>",
                               R"x(<Vertice pos="(10,0)" id=2/>)x",
                               R"x(<Vertice pos="(20,0)" id=3/>)x", "</Vertices>", "<Connections>",
                               "<Connection id1=2 id2=3/>", "</Connections>"})),
              std::string::npos)
        << text;
    // The ids given out during the copy stay on the vertex objects as fileId.
    EXPECT_EQ(b->fileId, 2);
    EXPECT_EQ(c->fileId, 3);
}

// A component with no pins and a vertex with no connection: the vertex fails the wiring check.
TEST_F(ClipboardTest, AFaultyPasteLeavesTheScratchPageEmpty) {
    CPage scratch(nullptr, library.get());
    CStringInputStream in(
        R"x(<Page><Components><Component type="R" pos="(0,0,10,10)"/>)x"
        R"x(</Components><Vertices><Vertice pos="(0,0)" id=1/></Vertices></Page>)x"
        "\r\n");
    // After the refusal, nothing read before the fault may remain in the scratch page.
    EXPECT_FALSE(ReadPageText(scratch, in));
    EXPECT_TRUE(scratch.components.empty());
    EXPECT_TRUE(scratch.vertices.empty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    // Paste messages carry their own prefix and end in a newline.
    EXPECT_EQ(messages.Messages()[0],
              "The text cannot be pasted: vertex id 1: a free vertex without any connection\n");
    // A text made only of a comment has no element to paste.
    CStringInputStream empty("<!-- nothing -->\r\n");
    EXPECT_FALSE(ReadPageText(scratch, empty));
    EXPECT_EQ(messages.Messages().back(), "The text cannot be pasted: it holds no element\n");
}

} // namespace
