// Texts longer than a file can hold are refused wherever they enter, with a message and without
// a change; the longest text that fits goes through every form and back.
#include "editor/editorfixture.h"
#include "model/pagedump.h"

#include <functional>
#include <string>

namespace {

// Fixture for text-length limits: longest holds exactly kMaxTextLength characters and tooLong one
// more, so each test probes both sides of the limit.
class TextLength : public EditorTest {
  protected:
    const std::string longest = std::string(kMaxTextLength, 'a');
    const std::string tooLong = std::string(kMaxTextLength + 1, 'a');

    // Writes the whole diagram to memory and returns the bytes, failing the test if writing
    // reports a problem; comparing two results shows whether the file form changed.
    std::string DocumentText() {
        CMemoryOutputStream out;
        std::string problem;
        EXPECT_TRUE(WriteDocument(diagram, out, &problem)) << problem;
        return std::string(out.GetData(), out.GetLength());
    }
};

// One entry of a text: puts text into the dialog's field and presses OK.
struct TextEntry {
    const char* field;
    // Returns the dialog's OnOK result, which is false when the text was refused.
    std::function<bool(CComponent*, const std::string&)> enter;
};

} // namespace

TEST_F(TextLength, EveryDialogRefusesATextTooLongAndTakesTheLongest) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->AddPin(0, 10);
    // Each lambda builds a fresh dialog, runs OnInitDialog before changing one field, and presses
    // OK with the fixture's host, which records any message shown.
    const TextEntry entries[] = {
        {"component inner text",
         [this](CComponent* c, const std::string& text) {
             CComponentDialog dialog(c);
             dialog.OnInitDialog();
             dialog.m_innerText = text;
             return dialog.OnOK(host);
         }},
        {"component title",
         [this](CComponent* c, const std::string& text) {
             CComponentDialog dialog(c);
             dialog.OnInitDialog();
             dialog.m_title = text;
             return dialog.OnOK(host);
         }},
        {"pin inner text",
         [this](CComponent* c, const std::string& text) {
             CPinDialog dialog(c->pins.front());
             dialog.OnInitDialog();
             dialog.m_innerText = text;
             return dialog.OnOK(host);
         }},
        {"pin outer text",
         [this](CComponent* c, const std::string& text) {
             CPinDialog dialog(c->pins.front());
             dialog.OnInitDialog();
             dialog.m_outerText = text;
             return dialog.OnOK(host);
         }},
        {"page name",
         [this](CComponent*, const std::string& text) {
             CPageDialog dialog(page);
             dialog.OnInitDialog();
             dialog.nameText = text;
             return dialog.OnOK(host);
         }},
        {"document name",
         [this](CComponent*, const std::string& text) {
             CDocumentDialog dialog(&diagram);
             dialog.OnInitDialog();
             dialog.nameText = text;
             return dialog.OnOK(host);
         }},
    };
    // Entries run one after another on the same box and page. Each first tries tooLong and must
    // get exactly one message naming 32767, with the page, the file and the step count all
    // unchanged.
    for (const TextEntry& entry : entries) {
        SCOPED_TRACE(entry.field);
        std::string pageBefore = DumpPage(*page);
        std::string file = DocumentText();
        int steps = Steps();
        host.Clear();
        EXPECT_FALSE(entry.enter(box, tooLong));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].find("32767"), std::string::npos) << host.messages[0];
        EXPECT_EQ(DumpPage(*page), pageBefore);
        EXPECT_EQ(DocumentText(), file);
        EXPECT_EQ(Steps(), steps);

        // The longest text is taken, saved and read back, and its undo step reads back too.
        host.Clear();
        EXPECT_TRUE(entry.enter(box, longest));
        EXPECT_TRUE(host.messages.empty());
        std::string saved = DocumentText();
        // The read goes into a fresh diagram emptied of pages, so it holds only what the file
        // brings; writing it again must give the same bytes.
        CDiagram reopened(library.get());
        reopened.RemoveAllPages();
        CStringInputStream in(saved);
        ASSERT_TRUE(ReadDocument(reopened, in));
        CMemoryOutputStream again;
        ASSERT_TRUE(WriteDocument(reopened, again));
        EXPECT_EQ(std::string(again.GetData(), again.GetLength()), saved);
        // Undo is checked only when the entry made a step; the page must then read as it did
        // before the entry.
        if (Steps() > steps) {
            ctrl.Undo();
            page->CheckIntegrity();
            EXPECT_EQ(DumpPage(*page), pageBefore);
        }
    }
}

TEST_F(TextLength, APasteOrAFileWithATextTooLongChangesNothing) {
    CComponent* box = AddComponent("R", {0, 0, 100, 50});
    box->SetInnerText(longest);
    box->selected = 1;
    ctrl.OnCopy();
    std::string copied = host.clipboard;
    // Finding where the long text sits in the copied form lets the test lengthen exactly that text
    // by one character.
    size_t at = copied.find(longest);
    ASSERT_NE(at, std::string::npos);

    std::string pageBefore = Dump();
    int steps = Steps();
    host.clipboard = copied;
    host.clipboard.insert(at, "a");
    host.Clear();
    ctrl.OnPaste();
    // The reader refuses the over-long paste with a Token too long message and leaves the page and
    // the undo steps untouched, while the unchanged copy pastes as a second component.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages[0].find("Token too long"), std::string::npos) << host.messages[0];
    EXPECT_EQ(Dump(), pageBefore);
    EXPECT_EQ(Steps(), steps);

    host.clipboard = copied;
    ctrl.OnPaste();
    EXPECT_EQ(page->components.size(), 2u);
    EXPECT_EQ(page->components.back()->innerText, longest);

    // The file form: the reader refuses the text, the writer refuses to write it.
    box->innerText = tooLong; // as no entry point can, to reach the writer
    CMemoryOutputStream out;
    std::string problem;
    EXPECT_FALSE(WriteDocument(diagram, out, &problem));
    EXPECT_NE(problem.find("32767"), std::string::npos) << problem;
    box->innerText = longest;
    std::string file = [this] {
        CMemoryOutputStream written;
        EXPECT_TRUE(WriteDocument(diagram, written));
        return std::string(written.GetData(), written.GetLength());
    }();
    // Inserting one character at the first long text in the file makes that text too long;
    // ReadDocument must then fail, leave no pages, and report through the recorder.
    file.insert(file.find(longest), "a");
    CDiagram refused(library.get());
    refused.RemoveAllPages();
    CStringInputStream in(file);
    MessageRecorder messages;
    EXPECT_FALSE(ReadDocument(refused, in));
    EXPECT_TRUE(refused.pages.empty());
    EXPECT_FALSE(messages.Messages().empty());
}
