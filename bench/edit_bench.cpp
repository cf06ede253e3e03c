// Editing operations on one generated page of 3,000, 10,000 or 30,000 components with their wiring,
// against the load of that page from its document text: the consistency check, deleting
// everything and its undo, copying a third of the page and pasting it and its undo, and moving
// everything with its journal record. Each benchmark times one operation; whatever restores the
// page for the next iteration runs with the clock stopped.
#include "documentgenerator.h"

#include "model/component.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/pagecheck.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

const CComponentLibrary& Library() {
    static const CComponentLibrary* library = [] {
        auto* loaded = new CComponentLibrary;
        loaded->Load(); // components.lib beside the program
        return loaded;
    }();
    return *library;
}

const std::string& PageText(int components) {
    static std::map<int, std::string> texts;
    auto found = texts.find(components);
    if (found == texts.end()) {
        GeneratedDocumentShape shape;
        shape.pages = 1;
        shape.componentsPerPage = components;
        CMemoryOutputStream out;
        WriteGeneratedDocument(shape, out);
        found = texts.emplace(components, std::string(out.GetData(), out.GetLength())).first;
    }
    return found->second;
}

std::unique_ptr<CDiagram> LoadPage(int components) {
    const std::string& text = PageText(components);
    auto diagram = std::make_unique<CDiagram>(&Library());
    diagram->RemoveAllPages();
    CMemoryInputStream in(text.data(), text.size());
    if (!ReadDocument(*diagram, in)) {
        return nullptr;
    }
    return diagram;
}

// The top third of the page's components with the wiring among them, as a rubber band takes it.
void SelectTopThird(CPage& page) {
    page.ClearSelection();
    int top = page.components.front()->pos.top;
    int bottom = top;
    for (const CComponent* component : page.components) {
        top = std::min(top, component->pos.top);
        bottom = std::max(bottom, component->pos.bottom);
    }
    page.SelectInRect({-kMaxCoordinate, top, kMaxCoordinate, top + (bottom - top) / 3});
}

void Paste(CPage& page, const CMemoryOutputStream& copy) {
    CPage scratch(nullptr, page.library);
    CMemoryInputStream in(copy.GetData(), copy.GetLength());
    ReadPageText(scratch, in);
    page.ClearSelection();
    scratch.SelectAll();
    scratch.MoveContentsTo(&page);
}

#define LOAD_OR_SKIP(diagram, state)                                                               \
    std::unique_ptr<CDiagram> diagram = LoadPage(static_cast<int>(state.range(0)));                \
    if (diagram == nullptr) {                                                                      \
        state.SkipWithError("the generated page does not load");                                   \
        return;                                                                                    \
    }                                                                                              \
    CPage& page = *diagram->pages.front()

void BM_LoadPage(benchmark::State& state) {
    const std::string& text = PageText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CDiagram diagram(&Library());
        diagram.RemoveAllPages();
        CMemoryInputStream in(text.data(), text.size());
        if (!ReadDocument(diagram, in)) {
            state.SkipWithError("the generated page does not load");
            break;
        }
        state.PauseTiming(); // the teardown is not part of the load
        diagram.RemoveAllPages();
        state.ResumeTiming();
    }
}

void BM_Check(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    for (auto _ : state) {
        CheckCounters counters;
        page.Check(counters);
        benchmark::DoNotOptimize(counters.textErrors);
    }
}

void BM_DeleteAll(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    for (auto _ : state) {
        page.SelectAll();
        page.DeleteSelection();
        state.PauseTiming();
        page.journal.Undo(page);
        state.ResumeTiming();
    }
}

void BM_UndoDeleteAll(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    for (auto _ : state) {
        state.PauseTiming();
        page.SelectAll();
        page.DeleteSelection();
        state.ResumeTiming();
        page.journal.Undo(page);
    }
}

void BM_CopyPasteThird(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    SelectTopThird(page);
    int64_t pasted = 0;
    for (auto _ : state) {
        CMemoryOutputStream copy;
        WritePage(page, copy, true);
        Paste(page, copy);
        state.PauseTiming();
        pasted = static_cast<int64_t>(page.components.size());
        page.journal.Undo(page);
        pasted -= static_cast<int64_t>(page.components.size());
        SelectTopThird(page);
        state.ResumeTiming();
    }
    state.counters["pasted components"] = static_cast<double>(pasted);
}

void BM_UndoPasteThird(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    SelectTopThird(page);
    CMemoryOutputStream copy;
    WritePage(page, copy, true);
    for (auto _ : state) {
        state.PauseTiming();
        Paste(page, copy);
        state.ResumeTiming();
        page.journal.Undo(page);
    }
}

void BM_MoveAll(benchmark::State& state) {
    LOAD_OR_SKIP(diagram, state);
    page.SelectAll();
    for (auto _ : state) {
        page.RecordMove();
        page.MoveSelection(5, 5);
        state.PauseTiming(); // keeps the journal from holding 99 copies of the page
        page.journal.Undo(page);
        state.ResumeTiming();
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
}

class SilentSink : public MessageSink {
  public:
    void ShowMessage(const std::string&) override {}
};

} // namespace

BENCHMARK(BM_LoadPage)->Apply(Sizes);
BENCHMARK(BM_Check)->Apply(Sizes);
BENCHMARK(BM_DeleteAll)->Apply(Sizes);
BENCHMARK(BM_UndoDeleteAll)->Apply(Sizes);
BENCHMARK(BM_CopyPasteThird)->Apply(Sizes);
BENCHMARK(BM_UndoPasteThird)->Apply(Sizes);
BENCHMARK(BM_MoveAll)->Apply(Sizes);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (Library().types.empty()) {
        return 2; // the loader has said why
    }
    static SilentSink silent; // a paste of a page past the document's capacity is not a failure
    SetMessageSink(&silent);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
