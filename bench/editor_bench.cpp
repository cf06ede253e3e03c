// The editor on a generated page of 30,000 components, with the component library beside the
// program: one mouse move of a drag that carries 1,000 selected components (ApplyDrag), each hit
// test at a place where nothing lies (every object is examined) and on a component, and building
// the selection marks of the 1,000. The target is at most 2 ms each.
#include "documentgenerator.h"

#include "editor/orvctrl.h"
#include "editor/windowlesshost.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kComponents = 30000;
constexpr int kSelected = 1000;

// The page, shown in a control at scale 1 with the first selected component under the middle
// of the client area, and a selection drag of 1,000 components begun on it.
struct EditorSession {
    CComponentLibrary library;
    std::unique_ptr<CDiagram> diagram;
    CWindowlessHost host; // an idle window that draws nothing
    std::unique_ptr<COrvCtrl> ctrl;
    CPage* page = nullptr;
    std::string error;
};

EditorSession* Session() {
    static EditorSession* session = [] {
        auto* s = new EditorSession;
        if (!s->library.Load()) {
            s->error = "components.lib does not load";
            return s;
        }
        GeneratedDocumentShape shape;
        shape.pages = 1;
        shape.componentsPerPage = kComponents;
        CMemoryOutputStream text;
        WriteGeneratedDocument(shape, text);
        s->diagram = std::make_unique<CDiagram>(&s->library);
        s->diagram->RemoveAllPages();
        CMemoryInputStream in(text.GetData(), text.GetLength());
        if (!ReadDocument(*s->diagram, in)) {
            s->error = "the generated page does not load";
            return s;
        }
        s->page = s->diagram->pages.front();
        s->host.size = {800, 600};
        s->ctrl = std::make_unique<COrvCtrl>(s->host);
        s->ctrl->AttachPage(s->page);
        s->ctrl->EraseBackground();
        int selected = 0;
        for (CComponent* component : s->page->components) {
            component->selected = selected++ < kSelected ? 1 : 0;
        }
        // A Ctrl press inside a selected component away from its pins starts the drag.
        s->host.ctrl = true;
        for (CComponent* component : s->page->components) {
            if (!component->selected) {
                break;
            }
            s->ctrl->centreX = (component->pos.left + component->pos.right) / 2.0;
            s->ctrl->centreY = (component->pos.top + component->pos.bottom) / 2.0;
            s->ctrl->OnPress({400, 300});
            if (s->ctrl->mode == MODE_MOVE_SELECTION) {
                break;
            }
            s->ctrl->EndMouseAction();
        }
        if (s->ctrl->mode != MODE_MOVE_SELECTION) {
            s->error = "no selected component to press";
            return s;
        }
        s->ctrl->OnDrag({410, 300}); // the first move records the selection
        return s;
    }();
    return session;
}

void BM_ApplyDragOfSelection(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    int step = 0;
    for (auto _ : state) {
        s->ctrl->currentPoint = {400 + (step++ & 63), 300 + (step & 31)};
        s->ctrl->ApplyDrag();
    }
    state.counters["components"] = static_cast<double>(s->page->components.size());
    state.counters["moved"] = kSelected;
}

void BM_HitTestPointMiss(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    COrvCtrl probe(s->host);
    probe.AttachPage(s->page);
    probe.EraseBackground();
    probe.centreX = -1e7; // far from everything: the whole page is examined
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.HitTestPoint({400, 300}, false, nullptr));
    }
}

void BM_HitTestConnectionMiss(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    COrvCtrl probe(s->host);
    probe.AttachPage(s->page);
    probe.EraseBackground();
    probe.centreX = -1e7;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.HitTestConnection({400, 300}));
    }
    state.counters["connections"] = static_cast<double>(s->page->connections.size());
}

void BM_HitTestComponentMiss(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    COrvCtrl probe(s->host);
    probe.AttachPage(s->page);
    probe.EraseBackground();
    probe.centreX = -1e7;
    int part = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.HitTestComponent({400, 300}, false, &part));
    }
}

void BM_HitTestComponentLast(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    // The inside of the last component: found only in the second pass.
    const CComponent* last = s->page->components.back();
    COrvCtrl probe(s->host);
    probe.AttachPage(s->page);
    probe.EraseBackground();
    probe.centreX = (last->pos.left + last->pos.right) / 2.0;
    probe.centreY = (last->pos.top + last->pos.bottom) / 2.0;
    int part = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(probe.HitTestComponent({400, 300}, false, &part));
    }
}

void BM_SelectionMarks(benchmark::State& state) {
    EditorSession* s = Session();
    if (!s->error.empty()) {
        state.SkipWithError(s->error.c_str());
        return;
    }
    size_t bands = 0;
    for (auto _ : state) {
        SelectionMarks marks = s->ctrl->BuildSelectionMarks();
        bands = marks.bands.size();
        benchmark::DoNotOptimize(marks.bands.data());
    }
    state.counters["bands"] = static_cast<double>(bands);
}

} // namespace

BENCHMARK(BM_ApplyDragOfSelection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestPointMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestConnectionMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestComponentMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestComponentLast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionMarks)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
