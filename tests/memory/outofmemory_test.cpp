#include "allocationhook.h"
#include "cli/clirun.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "persist/documentfile.h"
#include "persist/safefile.h"
#include "render/metafileexport.h"
#include "render/pdfwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Document(int pages) {
    std::string text =
        "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 version=\"1.0\">\r\n";
    for (int i = 1; i <= pages; ++i) {
        text += "<Page width=0 height=0 name=\"P" + std::to_string(i) +
                "\">\r\n<Components>\r\n"
                "<Component type=\"R\" pos=\"(100,100,250,200)\" orientation=0 innerText=\"in\" "
                "outerText=\"R1\" title_align=center title_side=top revertTitle=false "
                "revertInner=false NoTitle=false in_h_align=center in_v_align=center>\r\n"
                "<ConnectionPoints>\r\n"
                "<ConnectionPoint pos=\"(0,50)\" id=65537 innerText=\"\" outerText=\"a\"/>\r\n"
                "</ConnectionPoints>\r\n</Component>\r\n</Components>\r\n"
                "<Vertices>\r\n<Vertice pos=\"(40,150)\" id=1/>\r\n</Vertices>\r\n"
                "<Connections>\r\n<Connection id1=65537 id2=1/>\r\n</Connections>\r\n</Page>\r\n";
    }
    return text + "</Document>\r\n";
}

class OutOfMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(testing::TempDir()) /
                 ("orv_memory_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        allocationhook::FailAllocation(0);
        allocationhook::SetLimit(0);
        fs::remove_all(folder);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs operation once to count its allocations, then again with each of about 60 of them
    // failing in turn (prepare runs before each run, with nothing failing); check looks at what
    // each run left, told whether it reported success (where an allocation has a fallback, the
    // operation may still finish whole).
    static void FailEachAllocation(const std::function<void()>& prepare,
                                   const std::function<bool()>& operation,
                                   const std::function<void(uint64_t, bool)>& check) {
        prepare();
        uint64_t before = allocationhook::Count();
        ASSERT_TRUE(operation());
        uint64_t used = allocationhook::Count() - before;
        ASSERT_GT(used, 0u);
        uint64_t step = std::max<uint64_t>(1, used / 60);
        for (uint64_t n = 1; n <= used; n += step) {
            prepare();
            allocationhook::FailAllocation(allocationhook::Count() + n);
            bool done = operation();
            allocationhook::FailAllocation(0);
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(used));
            check(n, done);
        }
    }

    fs::path folder;
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    MessageRecorder messages;
};

TEST_F(OutOfMemoryTest, LoadingThatRunsOutEndsWithAMessageAndNoDocument) {
    std::string path = Path("in.xml");
    Write(path, Document(3));
    CDiagram diagram(library.get());
    FailEachAllocation(
        [&]() { messages.Clear(); }, [&]() { return LoadDocumentFile(diagram, path); },
        [&](uint64_t n, bool done) {
            ASSERT_FALSE(done) << n;
            EXPECT_TRUE(diagram.pages.empty()) << n;
            EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Unable to open " + path +
                                                                    ": Cannot allocate memory"})
                << n;
        });
}

TEST_F(OutOfMemoryTest, SavingAndExportingThatRunOutLeaveEveryFileAsItWas) {
    Write(Path("in.xml"), Document(3));
    CDiagram diagram(library.get());
    ASSERT_TRUE(LoadDocumentFile(diagram, Path("in.xml")));
    for (const char* name : {"doc.xml", "doc.pdf", "page.emf"}) {
        Write(Path(name), "old");
    }
    fs::create_directories(folder / "all");
    std::vector<std::string> files = Names();

    struct Operation {
        std::string target;
        std::string message;
        std::function<bool()> run;
    };
    // The operations themselves allocate nothing before the one that is made to fail.
    const std::string xml = Path("doc.xml");
    const std::string pdf = Path("doc.pdf");
    const std::string emf = Path("page.emf");
    const CPage& second = **std::next(diagram.pages.begin());
    const Operation operations[] = {
        {xml, "Unable to save ",
         [&]() {
             diagram.SetModified();
             return SaveDocumentFile(diagram, xml);
         }},
        {pdf, "Unable to write ", [&]() { return ExportPdf(diagram, pdf); }},
        {emf, "Unable to write ", [&]() { return ExportMetafile(second, emf); }},
    };
    for (const Operation& operation : operations) {
        ASSERT_TRUE(operation.run());
        const std::string whole = ReadWholeFile(operation.target);
        FailEachAllocation(
            [&]() {
                Write(operation.target, "old");
                messages.Clear();
            },
            operation.run,
            [&](uint64_t n, bool done) {
                // Either finished whole, or reported with the old file as it was.
                EXPECT_EQ(ReadWholeFile(operation.target), done ? whole : "old")
                    << operation.target << " " << n;
                EXPECT_EQ(Names(), files) << n; // no temporary left behind
                EXPECT_EQ(messages.Messages(),
                          done ? std::vector<std::string>{}
                               : std::vector<std::string>{operation.message + operation.target +
                                                          ": Cannot allocate memory"})
                    << n;
            });
    }

    // Every page into a folder: the page being written is named; earlier pages may stay.
    const std::string all = Path("all/");
    FailEachAllocation(
        [&]() { messages.Clear(); }, [&]() { return ExportMetafiles(diagram, all); },
        [&](uint64_t n, bool done) {
            ASSERT_EQ(messages.Messages().size(), done ? 0u : 1u) << n;
            if (done) {
                return;
            }
            EXPECT_NE(messages.Messages()[0].find(": Cannot allocate memory"), std::string::npos);
            for (const auto& entry : fs::directory_iterator(folder / "all")) {
                EXPECT_FALSE(CSafeFile::IsTemporaryName(entry.path().filename().c_str()));
            }
        });
}

TEST_F(OutOfMemoryTest, AMillionEmptyPagesLoadWithinALimitOnTheirMemory) {
    // 4 MiB of empty pages: when every page made its journal, registries and point map up
    // front, each held about 3 KB, 2.4 GB in all.
    const int pages = 1 << 20;
    std::string text = "<Document width=2100 height=2970>";
    text.reserve(text.size() + 4 * static_cast<size_t>(pages) + 16);
    for (int i = 0; i < pages; ++i) {
        text += "<p/>";
    }
    text += "</Document>\r\n";
    Write(Path("pages.xml"), text);
    text = std::string();

    CDiagram diagram(library.get());
    size_t before = allocationhook::Held();
    // About 265 bytes a page remain (the page with its lists and empty members, and its entry
    // in the page list): 300 MiB holds them all, and a member that takes memory for every page
    // again goes past it.
    allocationhook::SetLimit(before + (size_t{300} << 20));
    bool loaded = LoadDocumentFile(diagram, Path("pages.xml"));
    allocationhook::SetLimit(0);
    ASSERT_TRUE(loaded) << (messages.Messages().empty() ? "" : messages.Messages()[0]);
    EXPECT_EQ(diagram.pages.size(), static_cast<size_t>(pages));
    // Nothing is made for a page until it is used: neither its journal nor its id registries.
    for (CPage* empty : {diagram.pages.front(), diagram.pages.back()}) {
        EXPECT_TRUE(empty->journal.slots == nullptr);
        EXPECT_EQ(empty->componentIds.Capacity() + empty->vertexIds.Capacity() +
                      empty->connectionIds.Capacity(),
                  0);
    }

    // The first edit of a page makes its journal and registry, and undo works as ever.
    CPage& page = *diagram.pages.back();
    page.journal.BeginTransaction();
    page.AddVertex(CPoint(5, 5));
    page.journal.EndTransaction();
    ASSERT_TRUE(page.journal.CanUndo());
    page.journal.Undo(page);
    EXPECT_TRUE(page.vertices.empty());
}

} // namespace
