/*
 * Tests the connection list editor, which shows a page's components and their pins as lines of
 * text and applies the edited text back to the page. OnInitDialog builds the text and SplitLine
 * cuts one line into tokens. OnOK applies all lines as one undo step, or rolls everything back
 * with a message, and Layout places the dialog's controls. The fixture adds two components and
 * fills the text, then records the step count and a Dump of the page. Each test can then tell
 * whether OnOK changed anything.
 */
#include "editor/editorfixture.h"

#include <string>
#include <vector>

namespace {

using Token = CConnectionListEditor::Token;

// first is an R with texts "in" and "U1" and one pin A at (0,10); second is a Resistor with outer
// text R1.
class ConnectionList : public EditorTest {
  protected:
    ConnectionList() {
        first = AddComponent("R", {0, 0, 100, 50});
        first->innerText = "in";
        first->outerText = "U1";
        first->AddPin(0, 10)->outerText = "A";
        second = AddComponent("Resistor", {200, 0, 0, 0});
        second->outerText = "R1";
        editor.OnInitDialog();
        steps = Steps();
        before = Dump();
    }

    // Replaces the first occurrence of from in the editor's text.
    void Edit(const std::string& from, const std::string& to) {
        size_t at = editor.text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        editor.text.replace(at, from.size(), to);
    }

    CComponent* first = nullptr;
    CComponent* second = nullptr;
    CConnectionListEditor editor{page, &ctrl};
    int steps = 0;
    std::string before;
};

// Ids count separately: components 1 and 2, pins 1 to 3. A component header is [inner outer id]
// with its type as a comment, and each pin line gives inner, outer and id. Two blank lines close
// each component.
TEST_F(ConnectionList, TheTextListsEveryComponentWithItsPins) {
    EXPECT_EQ(editor.text, "# Do not add or delete components (ie only edit properties\r\n"
                           "# Do delete connections but can add and edit them\r\n"
                           "[\"in\" \"U1\" 1] #R\r\n"
                           "\"\" \"A\" 1\r\n"
                           "\r\n\r\n"
                           "[\"\" \"R1\" 2] #Resistor\r\n"
                           "\"\" \"\" 2\r\n"
                           "\"\" \"\" 3\r\n"
                           "\r\n\r\n");
}

// Quotes group text, spaces included, and join with unquoted text beside them. Outside quotes, #
// starts a comment and [ or ] become marker tokens flagged true; inside quotes they are plain
// text. A quote left open runs to the line's end.
TEST_F(ConnectionList, Tokens) {
    struct Case {
        const char* line;
        std::vector<Token> tokens;
    } cases[] = {
        {"\"a b\" \"c\"", {{"a b"}, {"c"}}},
        {"\"\" \"\"", {{""}, {""}}},
        {"[\"x\" \"y\" 3] #R", {{"[", true}, {"x"}, {"y"}, {"3"}, {"]", true}}},
        {"ab\"c #]d\"ef g", {{"abc #]d"}, {"ef"}, {"g"}}},
        {"  \t# only a comment", {}},
        {"\"open quote # [", {{"open quote # ["}}},
        {"\"[\" x]", {{"["}, {"x"}, {"]", true}}},
    };
    for (const Case& c : cases) {
        std::vector<Token> tokens;
        EXPECT_EQ(CConnectionListEditor::SplitLine(c.line, tokens),
                  CConnectionListEditor::SplitResult::OK);
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
    std::vector<Token> tokens;
    // The limits: 101 texts or 2048 characters are too many, while 2047 characters still pass.
    EXPECT_EQ(CConnectionListEditor::SplitLine(std::string(100, 'a').insert(50, " "), tokens),
              CConnectionListEditor::SplitResult::OK);
    std::string many;
    for (int i = 0; i < 101; ++i) {
        many += "x ";
    }
    EXPECT_EQ(CConnectionListEditor::SplitLine(many, tokens),
              CConnectionListEditor::SplitResult::TOO_MANY);
    EXPECT_EQ(CConnectionListEditor::SplitLine(std::string(2048, 'a'), tokens),
              CConnectionListEditor::SplitResult::TOO_MANY);
    EXPECT_EQ(CConnectionListEditor::SplitLine(std::string(2047, 'a'), tokens),
              CConnectionListEditor::SplitResult::OK);
}

// Applying unchanged text still makes one step and leaves the page as it was. The step's text is
// then checked for how often each kind of log entry appears.
TEST_F(ConnectionList, UnchangedTextRecordsEveryObjectInOneStep) {
    ASSERT_TRUE(editor.OnOK(host));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Dump(), before);
    std::string step = page->journal.StepText(0);
    auto count = [&step](const std::string& what) {
        int n = 0;
        for (size_t at = step.find(what); at != std::string::npos; at = step.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("<log id=4>"), 2);
    EXPECT_EQ(count("<log id=2>"), 3);
    EXPECT_TRUE(host.Has("Repaint"));
}

TEST_F(ConnectionList, EditsAndNewPinsAreOneUndoStep) {
    Edit("\"R1\" 2]", "\"U2\" 2]");
    // A pin line with no id after the last pin adds a new pin at (0,0) to the component above it.
    Edit("\"\" \"\" 3\r\n", "\"\" \"\" 3\r\n\"a\" \"b\"");
    ASSERT_TRUE(editor.OnOK(host));
    EXPECT_EQ(second->outerText, "U2");
    EXPECT_EQ(first->outerText, "U1");
    ASSERT_EQ(second->pins.size(), 3u);
    EXPECT_EQ(second->pins.back()->pos, (CPoint{0, 0}));
    EXPECT_EQ(second->pins.back()->innerText, "a");
    EXPECT_EQ(second->pins.back()->outerText, "b");
    ctrl.Undo();
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(ctrl.CanRedo());
    ctrl.Redo();
    EXPECT_EQ(second->outerText, "U2");
    EXPECT_EQ(second->pins.back()->innerText, "a");
}

// Lines count from 1: two comments, U1's header at 3 and its pin at 4, two blank lines, then R1's
// header at 7 and its pins at 8 and 9. Syntax faults give short codes: a header without an id, a
// zero id, a pin line with one or four texts, a pin line before any header, and an unclosed
// bracket.
TEST_F(ConnectionList, AWrongLineRollsBackAndKeepsTheText) {
    struct Case {
        std::string from;
        std::string to;
        std::string message;
    } cases[] = {
        {"[\"\" \"R1\" 2]", "[\"x\" \"y\"]", "err6"},
        {"[\"\" \"R1\" 2]", "[\"x\" \"y\" 0]", "err2"},
        {"\"\" \"\" 3", "\"a\"", "err3"},
        {"\"\" \"\" 3", "\"a\" \"b\" \"c\" 3", "err3"},
        {"# Do delete", "\"a\" \"b\"\r\n#", "err4"},
        {"[\"\" \"R1\" 2]", "[ \"a\" \"b\" 3", "err1"},
        {"[\"\" \"R1\" 2]", "[\"a\" \"b\" 9]", "Line 7: no component of this page has the id 9"},
        {"\"\" \"\" 3", "\"a\" \"b\" 1",
         "Line 9: the connection point 1 belongs to another component than the one above it"},
        {"\"\" \"\" 3", "\"a\" \"b\" 77", "Line 9: no connection point of this page has the id 77"},
        {"\"\" \"\" 3", std::string(3000, 'z'),
         "Line 9: a line holds at most 100 texts of 2048 characters together"},
    };
    for (const Case& c : cases) {
        editor.OnInitDialog();
        Edit("\"U1\" 1]", "\"changed\" 1]"); // applied before the wrong line, then rolled back
        Edit(c.from, c.to);
        std::string edited = editor.text;
        host.Clear();
        // A failing OnOK returns false and keeps the edited text for another try. The page, the
        // step count and redo stay as before.
        EXPECT_FALSE(editor.OnOK(host)) << c.to;
        EXPECT_EQ(host.messages, (std::vector<std::string>{c.message})) << c.to;
        EXPECT_EQ(editor.text, edited);
        EXPECT_EQ(Dump(), before) << c.to;
        EXPECT_EQ(Steps(), steps) << c.to;
        EXPECT_FALSE(ctrl.CanRedo()) << c.to;
    }
}

TEST_F(ConnectionList, LinesEndAtAnyLineBreakAndTheLastNeedsNone) {
    // CR, LF and CR LF all end a line, and the header [p q 1] sets the first component's texts.
    editor.text = "[\"p\" \"q\" 1]\r\"x\" \"y\" 1\n[\"\" \"R9\" 2]";
    ASSERT_TRUE(editor.OnOK(host));
    EXPECT_EQ(first->outerText, "q");
    EXPECT_EQ(first->pins.front()->outerText, "y");
    EXPECT_EQ(second->outerText, "R9");
}

TEST_F(ConnectionList, LayoutKeepsTheButtonsInTheBottomStrip) {
    // The edit box fills the width and all but the bottom 50. OK's left edge sits 105 from the
    // right edge and Cancel 90 left of OK, both 36 above the bottom, for 75 by 23 buttons.
    CConnectionListEditor::LayoutResult layout = CConnectionListEditor::Layout(800, 400, 75, 23);
    EXPECT_EQ(layout.edit, (CRect{0, 0, 800, 350}));
    EXPECT_EQ(layout.ok, (CPoint{695, 364}));
    EXPECT_EQ(layout.cancel, (CPoint{605, 364}));
}

} // namespace
