// paint_bench: one full repaint of the editing widget (erase, page, selection marks of 1,000
// selected components) on a generated page of 30,000 components, painted into an offscreen
// 1920 x 1080 image through the same code the widget paints with. Two zooms: the default, and
// fully zoomed out (the first zoom-out step at which the whole generated grid fits). Fully
// zoomed out every component is a few pixels across, so the screen draws most of them as their
// boxes (kSimplifiedComponentPixels); ORV_PAINT_DUMP keeps the pictures to look at. Beside the
// paints, the library panel's search answering one keystroke.
#include "app/editorpainter.h"
#include "app/editorservices.h"
#include "app/editwidget.h"
#include "app/librarypanel.h"
#include "app/textcodec.h"
#include "app/typeimages.h"
#include "documentgenerator.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kComponents = 30000;
constexpr int kSelected = 1000;

class BenchServices : public EditorServices {
  public:
    CComponentType* CurrentComponentType() override { return nullptr; }
    void ShowStatusText(const std::string&) override {}
    TypeImageCache& Images() override { return images; }
    void CommandStatesChanged() override {}
    void ShowUserMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    TypeImageCache images;
};

// The generated page, loaded once, and a widget that shows it.
struct Scene {
    CComponentLibrary library;
    std::unique_ptr<CDiagram> diagram;
    BenchServices services;
    std::unique_ptr<EditWidget> widget;
    SelectionStyle style;
    CRect contents; // the box of every component
    bool ready = false;
};

Scene& TheScene() {
    static Scene scene;
    if (scene.ready) {
        return scene;
    }
    if (!scene.library.Load()) {
        std::fprintf(stderr, "paint_bench: components.lib beside the program did not load\n");
        std::exit(2);
    }
    GeneratedDocumentShape shape;
    shape.pages = 1;
    shape.componentsPerPage = kComponents;
    CMemoryOutputStream generated;
    WriteGeneratedDocument(shape, generated);
    scene.diagram = std::make_unique<CDiagram>(&scene.library);
    scene.diagram->RemoveAllPages(); // the reader appends the document's pages
    CMemoryInputStream in(generated.GetData(), generated.GetLength());
    if (!ReadDocument(*scene.diagram, in)) {
        std::fprintf(stderr, "paint_bench: the generated document did not load\n");
        std::exit(2);
    }
    CPage* page = scene.diagram->GetPageAt(0);
    CRect& box = scene.contents;
    box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int selected = 0;
    for (CComponent* component : page->components) {
        box.left = std::min(box.left, component->pos.left);
        box.top = std::min(box.top, component->pos.top);
        box.right = std::max(box.right, component->pos.right);
        box.bottom = std::max(box.bottom, component->pos.bottom);
        // Selected components spread over the whole page, as a large selection would be.
        if (selected < kSelected && (page->components.size() < 2 * kSelected ||
                                     component->id % (kComponents / kSelected) == 0)) {
            component->selected = 1;
            ++selected;
        }
    }
    std::fprintf(stderr, "paint_bench: %zu components, %d selected, within (%d, %d, %d, %d)\n",
                 page->components.size(), selected, box.left, box.top, box.right, box.bottom);
    scene.widget = std::make_unique<EditWidget>(scene.services);
    scene.widget->resize(kWidth, kHeight);
    scene.widget->Ctrl().AttachPage(page);
    scene.ready = true;
    return scene;
}

// The zooms painted: the default one, fully zoomed out over every component, and the nearest
// zoom step at which the grid's dots show.
enum class Zoom { DEFAULT, OUT, GRID };

void Paint(benchmark::State& state, Zoom zoom, bool smooth) {
    bool zoomedOut = zoom == Zoom::OUT;
    Scene& scene = TheScene();
    COrvCtrl& ctrl = scene.widget->Ctrl();
    ctrl.MeasureClient();
    ctrl.scale = 1.0;
    ctrl.centreX = 0;
    ctrl.centreY = 0;
    if (zoomedOut) {
        ctrl.centreX = (scene.contents.left + scene.contents.right) / 2.0;
        ctrl.centreY = (scene.contents.top + scene.contents.bottom) / 2.0;
        while (scene.contents.Width() * ctrl.scale > kWidth ||
               scene.contents.Height() * ctrl.scale > kHeight) {
            ctrl.scale *= 0.75;
        }
    }
    if (zoom == Zoom::GRID) {
        ctrl.scale = 1.5;
    }
    EditorViewOptions options;
    options.grid = smooth;
    options.smoothDrawing = smooth;
    ctrl.RecreateFont();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintEditor(painter, ctrl, scene.widget->DisplayQFont(), scene.services.images, scene.style,
                    std::nullopt, options);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = ctrl.scale;
    // ORV_PAINT_DUMP names a folder to keep the last picture in, to compare two builds' paints.
    QString dump = qEnvironmentVariable("ORV_PAINT_DUMP");
    if (!dump.isEmpty()) {
        const char* name = zoom == Zoom::OUT    ? "zoomed-out"
                           : zoom == Zoom::GRID ? "grid"
                                                : "default-zoom";
        image.save(dump + "/" + name + (smooth ? "-smooth" : "") + ".png");
    }
}

// Plain: no grid, no smoothing; smooth: the grid and smoothing on, as the editor starts.
void BM_PaintDefaultZoom(benchmark::State& state) {
    Paint(state, Zoom::DEFAULT, false);
}

void BM_PaintDefaultZoomSmooth(benchmark::State& state) {
    Paint(state, Zoom::DEFAULT, true);
}

void BM_PaintZoomedOut(benchmark::State& state) {
    Paint(state, Zoom::OUT, false);
}

void BM_PaintZoomedOutSmooth(benchmark::State& state) {
    Paint(state, Zoom::OUT, true);
}

void BM_PaintGridZoom(benchmark::State& state) {
    Paint(state, Zoom::GRID, false);
}

void BM_PaintGridZoomSmooth(benchmark::State& state) {
    Paint(state, Zoom::GRID, true);
}

// The library panel answering a keystroke in its search field: the names filtered and the list
// laid out and painted again, over the default library. Each iteration is one keystroke of
// typing "res" and clearing it again, so shown and hidden items alternate.
void BM_LibraryFilter(benchmark::State& state) {
    Scene& scene = TheScene();
    QMainWindow window;
    auto* typeBox = new QComboBox;
    for (const auto& type : scene.library.types) {
        typeBox->addItem(ToQString(type->name));
    }
    window.setCentralWidget(typeBox);
    auto* panel = new LibraryPanel(scene.library, scene.services.images, *typeBox, &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, panel);
    window.resize(800, 900);
    window.show();
    QApplication::processEvents();
    const char* const keystrokes[] = {"r", "re", "res", "re", "r", ""};
    size_t next = 0;
    for (auto _ : state) {
        panel->Filter()->setText(keystrokes[next]);
        next = (next + 1) % std::size(keystrokes);
        // The list lays itself out and repaints on the events this posts.
        QApplication::processEvents();
        panel->List()->repaint();
    }
    state.counters["types"] = static_cast<double>(scene.library.types.size());
}

BENCHMARK(BM_PaintDefaultZoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PaintDefaultZoomSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PaintZoomedOut)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PaintZoomedOutSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PaintGridZoom)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PaintGridZoomSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LibraryFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
