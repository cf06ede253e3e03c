/*
 * Checks that reading a document page by page on several worker threads ends exactly as one
 * single-threaded pass does: the same success, messages, page count and rewritten text. Each test
 * writes its text to a file named after the test, and the fixture lowers the minimum stretch to 64
 * bytes so even small files are cut in many places, putting back 1 << 20 and a thread count of 0
 * afterwards. Load reaches its outcome through LoadDocumentFile and WriteDocument, while
 * ReadsInParallel calls ReadDocumentInParallel on a descriptor to tell whether the page-parallel
 * path went through. Later tests drive a CPageWork through ReadDocumentFileWithWork and check the
 * order and the ending of its calls.
 */
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "model/workerpool.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/documentloader.h"
#include "persist/documenttextwork.h"
#include "persist/parallelload.h"
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty string, which the
// case loop below asserts against.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace fs = std::filesystem;

// Written with CRLF line ends in the writer's own form, because the first test requires the
// rewritten text to match the file byte for byte.
const char* const kHead =
    "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 version=\"1.0\">\r\n";
const char* const kTail = "</Document>\r\n";

// A page in the writer's form: components of type R with one pin each, every pin wired to a
// free vertex of its own.
std::string PageText(const std::string& name, int components, const std::string& note = "") {
    // Worked example for components = 2: component 2 sits at (400,100,550,200), its pin has id 2 *
    // 65536 + 1 = 131073, vertex 2 sits at (360,150), and the connection joins 131073 to vertex 2.
    // Pin ids stay distinct from vertex ids 1..components.
    std::string text = "<Page width=0 height=0 name=\"" + name + "\">\r\n<Components>\r\n";
    for (int c = 1; c <= components; ++c) {
        std::string x = std::to_string(c * 200);
        text += "<Component type=\"R\" pos=\"(" + x + ",100," + std::to_string(c * 200 + 150) +
                ",200)\" orientation=0 innerText=\"" + note + "\" outerText=\"R" +
                std::to_string(c) +
                "\" title_align=center title_side=top revertTitle=false revertInner=false "
                "NoTitle=false in_h_align=center in_v_align=center>\r\n<ConnectionPoints>\r\n"
                "<ConnectionPoint pos=\"(0,50)\" id=" +
                std::to_string(c * 65536 + 1) +
                " innerText=\"\" outerText=\"\"/>\r\n</ConnectionPoints>\r\n</Component>\r\n";
    }
    text += "</Components>\r\n<Vertices>\r\n";
    for (int c = 1; c <= components; ++c) {
        text += "<Vertice pos=\"(" + std::to_string(c * 200 - 40) +
                ",150)\" id=" + std::to_string(c) + "/>\r\n";
    }
    text += "</Vertices>\r\n<Connections>\r\n";
    for (int c = 1; c <= components; ++c) {
        text += "<Connection id1=" + std::to_string(c * 65536 + 1) + " id2=" + std::to_string(c) +
                "/>\r\n";
    }
    return text + "</Connections>\r\n</Page>\r\n";
}

// Pages of varied sizes, the first one as large as all the others together.
std::string Document(int pages) {
    // For pages = 9, page 1 gets 4 * 9 = 36 components and pages 2 to 9 get 1 + p % 4, that is
    // 3,4,1,2,3,4,1,2, giving 20 in all. The uneven sizes mean the stretches do not line up with
    // the page borders.
    std::string text = kHead;
    for (int p = 1; p <= pages; ++p) {
        text += PageText("P" + std::to_string(p), p == 1 ? 4 * pages : 1 + p % 4);
    }
    return text + kTail;
}

// What loading gives: whether it loaded, the messages, and the document written again.
struct LoadOutcome {
    // The defaulted operator== compares all four fields, so a multithreaded outcome either equals
    // the single-pass one as a whole or the test fails.
    bool loaded = false;
    std::vector<std::string> messages;
    std::string text;
    size_t pages = 0;

    bool operator==(const LoadOutcome&) const = default;
};

class ParallelLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file name carries the test's name, so each test works on its own file in the
        // temporary folder.
        path =
            (fs::path(testing::TempDir()) /
             ("orv_parallelload_" +
              std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml"))
                .string();
        // Small stretches, so that small files are cut in many places.
        SetParallelLoadMinimumStretch(64);
    }
    void TearDown() override {
        // Resets the process-wide settings so that tests run after this fixture see the usual
        // stretch and thread count.
        SetParallelLoadMinimumStretch(1 << 20);
        SetWorkerThreadCount(0);
        fs::remove(path);
    }

    // Each call truncates and rewrites the file; binary mode keeps the CRLF bytes as given.
    void Write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    // The recorder is created before the load, so it gathers every message the load reports. The
    // text is filled only when both loading and writing succeed; a failed load therefore compares
    // by its flag, messages and page count, with an empty text.
    LoadOutcome Load(int threads) {
        SetWorkerThreadCount(threads);
        CDiagram diagram(library.get());
        MessageRecorder recorder;
        LoadOutcome outcome;
        outcome.loaded = LoadDocumentFile(diagram, path);
        outcome.messages = recorder.Messages();
        outcome.pages = diagram.pages.size();
        CMemoryOutputStream out;
        if (outcome.loaded && WriteDocument(diagram, out)) {
            outcome.text.assign(out.GetData(), out.GetLength());
        }
        return outcome;
    }

    // Whether the file reads page-parallel (not in one pass after giving up) with threads.
    bool ReadsInParallel(int threads) {
        SetWorkerThreadCount(threads);
        CDiagram diagram(library.get());
        // Called directly, ReadDocumentInParallel gets a diagram with no pages, as a load would
        // start it, and its result tells only whether the parallel path was taken.
        diagram.RemoveAllPages();
        int fd = ::open(path.c_str(), O_RDONLY);
        struct stat status {};
        ::fstat(fd, &status);
        // The whole file is read, its length coming from fstat.
        bool parallel = ReadDocumentInParallel(diagram, fd, status.st_size);
        ::close(fd);
        return parallel;
    }

    // Declared before any diagram is built, and each diagram borrows only the raw pointer, so the
    // library outlives them all.
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    std::string path;
};

TEST_F(ParallelLoadTest, StretchesJoinInFileOrderWithTheBytesOfOnePass) {
    std::string text = Document(9);
    Write(text);
    // The single-thread load is the reference: it must reproduce the written text exactly and hold
    // all 9 pages.
    LoadOutcome single = Load(1);
    ASSERT_TRUE(single.loaded);
    EXPECT_EQ(single.text, text);
    EXPECT_EQ(single.pages, 9u);
    for (int threads : {2, 3, 8}) {
        EXPECT_TRUE(ReadsInParallel(threads)) << threads;
        // Both checks are needed. One proves the parallel path really ran, since giving up and
        // reading in one pass would also match; the other proves the stretches were joined in file
        // order.
        EXPECT_EQ(Load(threads), single) << threads;
    }
}

// Files whose stretches cannot all be proven, or that fail: each must give exactly what one
// pass gives, whether the parallel reading went through or gave up.
TEST_F(ParallelLoadTest, OddAndFaultyFilesGiveWhatOnePassGives) {
    std::string pages = PageText("A", 6) + PageText("B", 2) + PageText("C", 3) + PageText("D", 5);
    std::string bad = PageText("Bad", 2);
    // Turns the first connection's target from vertex 1 into vertex 99, which the page does not
    // have, so this page fails while its syntax stays whole.
    bad.replace(bad.find("id2=1"), 5, "id2=99"); // a connection to no point
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"comments and text between pages", kHead + PageText("A", 5) +
                                                "<!-- between -->\r\nsome text\r\n" +
                                                PageText("B", 5) + PageText("C", 2) + kTail},
        {"pages without line breaks", std::string(kHead) + PageText("A", 4) + "<Page name=\"x\"/>" +
                                          PageText("B", 4) + PageText("C", 4) + kTail},
        {"a page opening inside a quoted text",
         kHead + PageText("A", 4, "\n<Page name=y>") + PageText("B", 4) + kTail},
        {"pages with another tag", kHead + PageText("A", 4) + "<Sheet name=\"s\"/>\r\n" +
                                       PageText("B", 4) + PageText("C", 4) + kTail},
        {"no end tag of the root", kHead + pages},
        {"an element after the root",
         kHead + pages + kTail + "<More>\r\n" + PageText("E", 2) + "</More>\r\n"},
        {"two faulty pages", kHead + PageText("A", 5) + bad + PageText("C", 5) + bad + kTail},
        {"a syntax error late in the file",
         kHead + pages + PageText("E", 3) + "<Page name=\"F\" width=>\r\n</Page>\r\n" + kTail},
        {"a syntax error and a faulty page before it",
         kHead + PageText("A", 4) + bad + PageText("C", 4) + "<Page name=\"x\" '>\r\n" + kTail},
        {"a root that ends its file", kHead + pages + "</Document>"},
        {"no page at all", std::string(kHead) + std::string(3000, ' ') + kTail},
        // Found by the fuzzer: a root closed at once, lists after it that one pass leaves alone.
        {"lists after a root that ends at once",
         ReadFile(ORV_SOURCE_DIR "/fuzz/seeds/fuzz_parallelload/elements-after-the-root.xml")},
    };
    // Only equality with one pass is required here, so each case may be read in parallel or fall
    // back to one pass.
    for (const Case& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.what;
        Write(c.text);
        LoadOutcome single = Load(1);
        for (int threads : {2, 8}) {
            EXPECT_EQ(Load(threads), single) << c.what << ", " << threads << " threads";
        }
    }
}

// A document inside other bytes, as a PDF carries it: only its own bytes are read, so what
// comes before and after (which would not pass as what follows a root) changes nothing.
TEST_F(ParallelLoadTest, ADocumentInsideAFileReadsFromItsOwnBytes) {
    // The begin and end offsets mark the document within the file; the text after it opens a Page
    // element that would be read if the range were not kept to.
    std::string text = Document(9);
    const std::string before = "%PDF-1.4\n1 0 obj <</Length 9>>\nstream\n";
    const std::string after = "\nendstream\nendobj\n<Page name=\"after\">\n%%EOF\n";
    Write(before + text + after);
    long long begin = static_cast<long long>(before.size());
    long long end = begin + static_cast<long long>(text.size());
    for (int threads : {2, 3, 8}) {
        SetWorkerThreadCount(threads);
        CDiagram diagram(library.get());
        diagram.RemoveAllPages();
        int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(ReadDocumentInParallel(diagram, fd, begin, end)) << threads;
        // A range cut short ends inside a page: not provable, and nothing is kept.
        CDiagram cut(library.get());
        cut.RemoveAllPages();
        // Cutting 40 bytes removes the tail (13 bytes), "</Page>\r\n" (9) and "</Connections>\r\n"
        // (16), 38 in all, plus the CRLF after the last Connection, so the range ends inside page
        // P9.
        EXPECT_FALSE(ReadDocumentInParallel(cut, fd, begin, end - 40)) << threads;
        EXPECT_TRUE(cut.pages.empty());
        ::close(fd);
        CMemoryOutputStream out;
        ASSERT_TRUE(WriteDocument(diagram, out));
        // The rewritten document must equal the embedded text alone, so nothing from before or
        // after the range reached the diagram.
        EXPECT_EQ(std::string(out.GetData(), out.GetLength()), text) << threads;
    }
}

TEST_F(ParallelLoadTest, AFailedLoadLeavesNothingAndNamesTheFirstFaultyPage) {
    std::string bad = PageText("Bad", 2);
    bad.replace(bad.find("id2=1"), 5, "id2=99");
    std::string laterBad = PageText("Later", 2);
    laterBad.replace(laterBad.find("type=\"R\""), 8, "type=\"Nope\"");
    // With 8 threads the unknown type in "Later" may be found before the fault in "Bad"; the
    // message must still name page 3, the first faulty one in file order.
    Write(kHead + PageText("A", 20) + PageText("B", 20) + bad + PageText("D", 20) + laterBad +
          kTail);
    SetWorkerThreadCount(8);
    CDiagram diagram(library.get());
    diagram.name = "before";
    MessageRecorder recorder;
    EXPECT_FALSE(LoadDocumentFile(diagram, path));
    EXPECT_TRUE(diagram.pages.empty());
    // A failed load leaves the diagram as it was, not only its pages but also its name.
    EXPECT_EQ(diagram.name, "before");
    ASSERT_EQ(recorder.Messages().size(), 1u);
    // The rfind with position 0 checks that the single message starts with this prefix; the text
    // after the prefix is left free.
    EXPECT_EQ(recorder.Messages()[0].rfind("The document cannot be loaded: page 3 \"Bad\": ", 0),
              0u)
        << recorder.Messages()[0];
}

// A work that notes what it is given: Read the page's name on the reading thread, Begin the
// document's name, Join the names in the order they come; it keeps the pages or not, and refuses
// the page named refusing.
class CNotingWork : public CPageWork {
  public:
    // Carries the page's name from Read, which runs on a reading thread, to Join, which gets it
    // back with the same page.
    struct Name : Result {
        std::string name;
    };
    std::unique_ptr<Result> Read(CPage& page, const DocumentAttributes& document) override {
        auto result = std::make_unique<Name>();
        result->name = page.name;
        EXPECT_EQ(document.name, expectedDocument);
        return result;
    }
    bool Begin(const DocumentAttributes& attributes) override {
        noted.push_back("begin " + attributes.name);
        return true;
    }
    bool Join(CPage& page, std::unique_ptr<Result> result) override {
        // Join casts back to Name, the type Read makes, and checks that the result came back with
        // its own page.
        std::string name = static_cast<Name*>(result.get())->name;
        EXPECT_EQ(name, page.name);
        // When the work does not keep pages, Join must be handed the page already emptied of
        // components.
        EXPECT_EQ(page.components.empty(), !keeps) << "a page that is not kept comes emptied";
        noted.push_back(name);
        // Returning false only for the page whose name equals refusing makes the reading end
        // there.
        return name != refusing;
    }
    bool KeepsPages() const override { return keeps; }
    bool ResultsAreSmall() const override { return small; }
    std::vector<std::string> noted;
    bool small = false;
    bool keeps = true;
    std::string refusing;
    std::string expectedDocument;
};

TEST_F(ParallelLoadTest, AWorkOnThePagesHearsThemInFileOrderAndMayLetThemGo) {
    std::string text = Document(12);
    // The first name="" in the text is the root's, since page names are P1 and on; the document is
    // named Doc so that both Begin and Read can check it.
    text.replace(text.find("name=\"\""), 7, "name=\"Doc\"");
    Write(text);
    // Expected calls: Begin once with the document's name, then one Join per page in file order,
    // P1 to P12, whatever the thread count.
    std::vector<std::string> everyPage{"begin Doc"};
    for (int p = 1; p <= 12; ++p) {
        everyPage.push_back("P" + std::to_string(p));
    }
    for (int threads : {2, 3, 8}) {
        // Three settings: pages kept, pages let go, and pages let go with small results.
        for (auto [keeps, small] : {std::pair{true, false}, {false, false}, {false, true}}) {
            SetWorkerThreadCount(threads);
            CDiagram diagram(library.get());
            CNotingWork work;
            work.keeps = keeps;
            work.small = small;
            work.expectedDocument = "Doc";
            ASSERT_TRUE(ReadDocumentFileWithWork(diagram, path, work)) << threads;
            EXPECT_EQ(work.noted, everyPage) << threads;
            std::vector<std::string> kept;
            for (const CPage* page : diagram.pages) {
                kept.push_back(page->name);
            }
            // Kept pages come out in file order; a work that does not keep them leaves the diagram
            // with no pages, though its name is still set.
            EXPECT_EQ(kept, keeps ? std::vector<std::string>(everyPage.begin() + 1, everyPage.end())
                                  : std::vector<std::string>{})
                << threads;
            EXPECT_EQ(diagram.name, "Doc") << threads;
        }
    }
}

TEST_F(ParallelLoadTest, AWorkThatRefusesOrAFaultyPageEndsTheReadingWithNothingKept) {
    Write(Document(12));
    SetWorkerThreadCount(4);
    CDiagram diagram(library.get());
    CNotingWork refusing;
    refusing.refusing = "P5";
    EXPECT_FALSE(ReadDocumentFileWithWork(diagram, path, refusing));
    EXPECT_TRUE(diagram.pages.empty());
    // The refusal at P5 ends the joining, so P5 is the last name noted even when later pages were
    // already read.
    EXPECT_EQ(refusing.noted.back(), "P5") << "nothing joins after the refusal";

    std::string bad = PageText("Bad", 2);
    bad.replace(bad.find("id2=1"), 5, "id2=99");
    Write(kHead + PageText("A", 20) + PageText("B", 20) + bad + PageText("D", 20) + kTail);
    CNotingWork faulty;
    MessageRecorder recorder;
    // The same diagram is reused; the failed reading must leave it empty again.
    EXPECT_FALSE(ReadDocumentFileWithWork(diagram, path, faulty));
    EXPECT_TRUE(diagram.pages.empty());
    EXPECT_TRUE(recorder.Messages().empty()) << "the usual loading reports it";
    // Page D follows the faulty page, so it is never joined.
    EXPECT_EQ(std::count(faulty.noted.begin(), faulty.noted.end(), "D"), 0);

    // Saving while reading leaves the target as it was; the usual loading says why.
    std::string target = path + ".saved";
    std::ofstream(target, std::ios::binary) << "old";
    // Resaving from a source with a faulty page fails, and the target keeps its old contents with
    // no message added.
    EXPECT_FALSE(ResaveWhileReading(diagram, path, target));
    EXPECT_EQ(ReadFile(target.c_str()), "old");
    EXPECT_TRUE(recorder.Messages().empty());
    fs::remove(target);
}

} // namespace
