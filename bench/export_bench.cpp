// Rendering of one generated page of 10,000 components (40 % resistors with their drawing, the
// rest boxes with pins and texts) and its wiring, in memory: the PDF page content and the
// metafile records, without the file around them. The component library beside the program
// gives the types, as in the editor.
#include "documentgenerator.h"

#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"
#include "render/drawer.h"
#include "render/drawinglanguage.h"
#include "render/metafiledrawer.h"
#include "render/pagerenderer.h"
#include "render/pdfdrawer.h"
#include "render/pdffont.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Holds the library, the diagram read from the generated text and its page. The page stays null
// when the library or the document fails to load, and each benchmark checks for that and skips.
struct LoadedPage {
    CComponentLibrary library;
    std::unique_ptr<CDiagram> diagram;
    const CPage* page = nullptr;
};

// Built once, on the first call, by the static lambda and never freed, so every benchmark renders
// the same page. The library loads first because the diagram takes its types from it. The pages
// are removed before reading so that afterwards the front page comes from the generated text.
const LoadedPage* Page() {
    static LoadedPage* loaded = [] {
        auto* result = new LoadedPage;
        if (!result->library.Load()) {
            return result;
        }
        ValidateLibraryDrawings(result->library);
        GeneratedDocumentShape shape;
        shape.pages = 1;
        shape.componentsPerPage = 10000;
        CMemoryOutputStream text;
        WriteGeneratedDocument(shape, text);
        result->diagram = std::make_unique<CDiagram>(&result->library);
        result->diagram->RemoveAllPages();
        CMemoryInputStream in(text.GetData(), text.GetLength());
        if (ReadDocument(*result->diagram, in)) {
            result->page = result->diagram->pages.front();
        }
        return result;
    }();
    return loaded;
}

// Each iteration rewinds the stream and makes a fresh drawer, so only one page's content is timed.
// The origin 1050, 1485 is half of the extent that the metafile header gives.
void BM_PdfPageContent(benchmark::State& state) {
    const CPage* page = Page()->page;
    if (page == nullptr) {
        state.SkipWithError("the generated page does not load");
        return;
    }
    CPdfFont font;
    CMemoryOutputStream out;
    for (auto _ : state) {
        out.Reset();
        CPdfDrawer drawer;
        drawer.font = &font;
        drawer.fontSize = 12;
        drawer.originX = 1050;
        drawer.originY = 1485;
        drawer.out = &out;
        RenderPage(*page, drawer);
        benchmark::DoNotOptimize(out.GetData());
    }
    // Only the last iteration's output is left in the stream, so this total assumes every pass
    // writes the same length. For example, 50 iterations of 2,000,000 bytes count as 100,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(out.GetLength()));
    state.counters["components"] = static_cast<double>(page->components.size());
}

// Each iteration writes a header, the page's records and the end record into a rewound stream, so
// the header and the end are timed too.
void BM_MetafilePageRecords(benchmark::State& state) {
    const CPage* page = Page()->page;
    if (page == nullptr) {
        state.SkipWithError("the generated page does not load");
        return;
    }
    CMemoryOutputStream out;
    for (auto _ : state) {
        out.Reset();
        CMetafileDrawer drawer;
        drawer.textHeight = 12;
        drawer.out = &out;
        drawer.WriteHeader(-1050, -1485, 1050, 1485, 0.27);
        RenderPage(*page, drawer);
        drawer.WriteEof();
        benchmark::DoNotOptimize(out.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(out.GetLength()));
    state.counters["components"] = static_cast<double>(page->components.size());
}

} // namespace

BENCHMARK(BM_PdfPageContent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MetafilePageRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
