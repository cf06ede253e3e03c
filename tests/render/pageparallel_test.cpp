// Loading, checking, saving and exporting page-parallel write exactly the bytes of one thread.
#include "../../bench/documentgenerator.h"
#include "exporttesthelpers.h"
#include "model/diagram.h"
#include "model/documentcheck.h"
#include "model/messages.h"
#include "model/pagecheck.h"
#include "model/workerpool.h"
#include "persist/checkwhilereading.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documenttextwork.h"
#include "persist/parallelload.h"
#include "persist/streams.h"
#include "render/drawinglanguage.h"
#include "render/metafileexport.h"
#include "render/pdfwriter.h"
#include "render/svgexport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// The text of a generated document of pages pages with components components each.
std::string GeneratedText(int pages, int components) {
    CMemoryOutputStream text;
    GeneratedDocumentShape shape;
    shape.pages = pages;
    shape.componentsPerPage = components;
    WriteGeneratedDocument(shape, text);
    return std::string(text.GetData(), text.GetLength());
}

// Every file a document gives: saved, as PDF, as EMF and SVG pages, and its check with each
// finding.
using Outputs = std::map<std::string, std::string>;

class PageParallelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
        ValidateLibraryDrawings(library);
        SetParallelLoadMinimumStretch(4096);
    }
    void TearDown() override {
        SetParallelLoadMinimumStretch(1 << 20);
        SetWorkerThreadCount(0);
    }

    Outputs Produce(const std::string& document, int threads) {
        SetWorkerThreadCount(threads);
        TempFolder folder;
        CDiagram diagram(&library);
        MessageRecorder messages;
        Outputs outputs;
        EXPECT_TRUE(LoadDocumentFile(diagram, document));
        outputs["page count"] = std::string(diagram.pages.size(), 'p');
        EXPECT_TRUE(SaveDocumentFile(diagram, folder / "saved.xml"));
        EXPECT_TRUE(ExportPdf(diagram, folder / "out.pdf"));
        // The document read back from its PDF, through the same page-parallel reading.
        CDiagram fromPdf(&library);
        EXPECT_TRUE(LoadDocumentFile(fromPdf, folder / "out.pdf"));
        EXPECT_TRUE(SaveDocumentFile(fromPdf, folder / "from-pdf.xml"));
        EXPECT_TRUE(ExportMetafiles(diagram, folder.path + "/"));
        EXPECT_TRUE(ExportSvgs(diagram, folder.path + "/"));
        CheckCounters counters;
        std::string findings;
        CheckPages(diagram.pages, counters, [&](size_t page, const CheckFinding& finding) {
            findings += std::to_string(page) + ":" + std::to_string(finding.kind) + " ";
        });
        outputs["check"] = FormatCheckReport(counters) + "\n" + findings;
        for (const std::string& name : folder.Files()) {
            outputs[name] = ReadWholeFile(folder / name);
        }
        ProduceWhileReading(document, threads, outputs);
        for (const std::string& message : messages.Messages()) {
            outputs["messages"] += message;
        }
        return outputs;
    }

    // The same work done while the document is read: with one thread it is declined, leaving
    // no file and no message; with more it gives the bytes of loading first.
    void ProduceWhileReading(const std::string& document, int threads, Outputs& outputs) {
        TempFolder folder;
        bool parallel = threads > 1;
        CDiagram resaved(&library);
        EXPECT_EQ(ResaveWhileReading(resaved, document, folder / "saved.xml"), parallel);
        EXPECT_TRUE(resaved.pages.empty()) << "the pages are let go once written";
        CDiagram exported(&library);
        EXPECT_EQ(ExportPdfWhileReading(exported, document, folder / "out.pdf",
                                        std::filesystem::file_size(document)),
                  parallel ? PdfWhileReading::WRITTEN : PdfWhileReading::NOT_READ);
        EXPECT_EQ(exported.pages.size(), parallel ? outputs["page count"].size() : 0u);
        CDiagram checked(&library);
        CCheckWhileReading check(true);
        EXPECT_EQ(ReadDocumentFileWithWork(checked, document, check), parallel);
        CDiagram drawn(&library);
        std::optional<bool> metafiles =
            ExportMetafilesWhileReading(drawn, document, folder.path + "/");
        EXPECT_EQ(metafiles.has_value(), parallel);
        if (!parallel) {
            EXPECT_TRUE(folder.Files().empty());
            return;
        }
        EXPECT_TRUE(metafiles.value_or(false));
        for (const std::string& name : folder.Files()) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".emf") == 0) {
                EXPECT_TRUE(ReadWholeFile(folder / name) == outputs[name]) << name;
            }
        }
        EXPECT_TRUE(ReadWholeFile(folder / "saved.xml") == outputs["saved.xml"]);
        EXPECT_TRUE(ReadWholeFile(folder / "out.pdf") == outputs["out.pdf"]);
        std::string findings;
        for (size_t page = 0; page < check.findings.size(); ++page) {
            for (const CheckFinding& finding : check.findings[page]) {
                findings += std::to_string(page) + ":" + std::to_string(finding.kind) + " ";
            }
        }
        EXPECT_EQ(FormatCheckReport(check.counters) + "\n" + findings, outputs["check"]);
    }

    void ExpectSameWithEveryThreadCount(const std::string& document) {
        Outputs single = Produce(document, 1);
        EXPECT_EQ(single["saved.xml"], ReadWholeFile(document));
        EXPECT_EQ(single["from-pdf.xml"], single["saved.xml"]);
        // saved, from its PDF, pdf, at least two pages as EMF and as SVG, check
        EXPECT_GE(single.size(), 8u);
        for (int threads : {2, 8}) {
            Outputs parallel = Produce(document, threads);
            ASSERT_EQ(parallel.size(), single.size()) << threads;
            for (const auto& [name, bytes] : single) {
                EXPECT_TRUE(parallel[name] == bytes) << name << " differs with " << threads;
            }
        }
    }

    CComponentLibrary library;
};

TEST_F(PageParallelTest, DemoGivesTheSameBytesWithOneTwoAndEightThreads) {
    ExpectSameWithEveryThreadCount(demo);
}

TEST_F(PageParallelTest, GeneratedDocumentGivesTheSameBytesWithOneTwoAndEightThreads) {
    TempFolder folder;
    std::string path = folder / "generated.xml";
    // Pages without a size of their own take the document's: a smaller one than a new
    // diagram's, so that a page drawn or checked before the document is known would show.
    std::string document = GeneratedText(6, 120);
    const std::string size = "<Document width=2100 height=2970";
    ASSERT_EQ(document.rfind(size, 0), 0u);
    document.replace(0, size.size(), "<Document width=1200 height=1500");
    WriteWholeFile(path, document);
    ExpectSameWithEveryThreadCount(path);
}

TEST_F(PageParallelTest, AFileThatCannotBeMadeStopsEveryPageFileExportInPageOrder) {
    TempFolder folder;
    WriteWholeFile(
        folder / "doc.xml",
        DocumentText({R"d(<Document width=400 height=300 name="" fontname="" )d"
                      R"d(fontsize=12 version="1.0">)d",
                      R"d(<Page width=100 height=100 name="A">)d", "</Page>",
                      R"d(<Page width=100 height=100 name="B">)d", "</Page>",
                      R"d(<Page width=100 height=100 name="C">)d", "</Page>", "</Document>"}));
    CDiagram diagram(&library);
    ASSERT_TRUE(LoadDocumentFile(diagram, folder / "doc.xml"));
    struct Export {
        const char* extension;
        std::function<bool(const CDiagram&, const std::string&)> run;
    };
    // The metafiles also while the document is read, its small pages cut into stretches.
    SetParallelLoadMinimumStretch(64);
    auto whileReading = [&](const CDiagram&, const std::string& out) {
        CDiagram read(&library);
        std::optional<bool> exported = ExportMetafilesWhileReading(read, folder / "doc.xml", out);
        return exported.has_value() ? *exported : ExportMetafiles(diagram, out);
    };
    for (const Export& format : {Export{".emf", ExportMetafiles}, Export{".svg", ExportSvgs},
                                 Export{".emf", whileReading}}) {
        for (int threads : {1, 2, 8}) {
            SetWorkerThreadCount(threads);
            TempFolder out;
            // Page B's name is taken by a folder; page C's file is there from before.
            std::string ext = format.extension;
            std::filesystem::create_directory(out / ("B" + ext));
            WriteWholeFile(out / ("C" + ext), "old");
            MessageRecorder messages;
            EXPECT_FALSE(format.run(diagram, out.path + "/"));
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].rfind("Error , cannot open " + (out / ("B" + ext)), 0),
                      0u)
                << messages.Messages()[0];
            // The pages before stay written, the ones after are not touched, nothing is left over.
            EXPECT_GT(ReadWholeFile(out / ("A" + ext)).size(), 20u) << ext << threads;
            EXPECT_EQ(ReadWholeFile(out / ("C" + ext)), "old") << ext << threads;
            EXPECT_EQ(out.Files(), (std::vector<std::string>{"A" + ext, "B" + ext, "C" + ext}))
                << ext << threads;
        }
    }
}

// A page file whose target is a link into another folder cannot be written ahead beside it: the
// export while reading then touches nothing and leaves the document to the usual way.
TEST_F(PageParallelTest, MetafilesWhileReadingLeaveALinkIntoAnotherFolderToTheUsualWay) {
    TempFolder folder;
    WriteWholeFile(folder / "doc.xml", GeneratedText(3, 60));
    SetWorkerThreadCount(2);
    TempFolder out;
    TempFolder elsewhere;
    std::filesystem::create_symlink(elsewhere / "b.emf", out / "Page_2.emf");
    CDiagram diagram(&library);
    MessageRecorder messages;
    EXPECT_EQ(ExportMetafilesWhileReading(diagram, folder / "doc.xml", out.path + "/"),
              std::nullopt);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(out.Files(), (std::vector<std::string>{"Page_2.emf"}));
    EXPECT_TRUE(std::filesystem::is_symlink(out / "Page_2.emf"));
    EXPECT_TRUE(elsewhere.Files().empty());
    // The usual way writes through the link.
    ASSERT_TRUE(LoadDocumentFile(diagram, folder / "doc.xml"));
    EXPECT_TRUE(ExportMetafiles(diagram, out.path + "/"));
    EXPECT_GT(ReadWholeFile(elsewhere / "b.emf").size(), 20u);
}

// Past 256 pages waiting for their names, the export while reading gives up, touching nothing.
TEST_F(PageParallelTest, MetafilesWhileReadingLeaveManyPagesToTheUsualWay) {
    TempFolder folder;
    WriteWholeFile(folder / "doc.xml", GeneratedText(300, 2));
    SetWorkerThreadCount(2);
    TempFolder out;
    CDiagram diagram(&library);
    MessageRecorder messages;
    EXPECT_EQ(ExportMetafilesWhileReading(diagram, folder / "doc.xml", out.path + "/"),
              std::nullopt);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(out.Files().empty());
}

TEST(PageParallelCli, ThreadCountComesFromTheEnvironment) {
    std::string one = RunCommand("ORV_THREADS=1 " + cli + " check --list " + demo).output;
    EXPECT_NE(one.find("for all page(s)"), std::string::npos);
    for (const char* threads : {"2", "8", "0", "many"}) { // the last two fall back to the default
        EXPECT_EQ(
            RunCommand(std::string("ORV_THREADS=") + threads + " " + cli + " check --list " + demo)
                .output,
            one)
            << threads;
    }
}

} // namespace
