// The QPainter drawer: pen widths, text placement, turned images, outlines and fills.
#include "app/axislinebatch.h"
#include "app/editorpainter.h"
#include "app/editorservices.h"
#include "app/editwidget.h"
#include "app/screendrawer.h"
#include "app/typeimages.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "render/pagerenderer.h"

#include <QPainter>
#include <QPicture>
#include <QTest>

#include <functional>
#include <string>

namespace {

// Stands in for the editor's services: no current component type, status text and messages are
// dropped, and the image cache it hands out is the member below, which Draw and the page check
// also pass to their drawers directly.
class QuietServices : public EditorServices {
  public:
    CComponentType* CurrentComponentType() override { return nullptr; }
    void ShowStatusText(const std::string&) override {}
    TypeImageCache& Images() override { return images; }
    void CommandStatesChanged() override {}
    void ShowUserMessage(const std::string&) override {}
    TypeImageCache images;
};

// Whether any pixel of the rectangle is dark.
bool AnyInk(const QImage& image, QRect area) {
    // Clipping first keeps pixel() inside the image; both loops include bottom() and right(), so
    // QRect(200, 100, 60, 25) covers x 200 to 259 and y 100 to 124.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Only pixels darker than mid grey count, so faint smoothed edges lighter than that
            // are not ink.
            if (qGray(image.pixel(x, y)) < 128) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class ScreenDrawerTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // QTest calls this before every test function, so each one starts with a new widget and none
    // sees another's state.
    void init();
    void pathPenWidthFollowsTheScale_data();
    void pathPenWidthFollowsTheScale();
    void textIsPlacedByItsAlignment_data();
    void textIsPlacedByItsAlignment();
    void imagesAreStretchedAndTurned_data();
    void imagesAreStretchedAndTurned();
    void outlinesLeaveTheInsideAlone();
    void windowShowsWhatTheWholePageWouldShow();
    void manyLinesPaintAsTheToolkitDrawsThem_data();
    void manyLinesPaintAsTheToolkitDrawsThem();
    void batchLeavesOtherPaintersToTheToolkit();

  private:
    // Draws into a 400 x 200 white image; the page origin is at its middle, one pixel per unit.
    QImage Draw(const std::function<void(CScreenDrawer&)>& steps);

    QuietServices services;
    std::unique_ptr<EditWidget> widget;
};

void ScreenDrawerTest::init() {
    widget = std::make_unique<EditWidget>(services);
    widget->resize(400, 200);
    // Measured after the resize so that the control's mapping works from the same 400 x 200 client
    // area as the images drawn here.
    widget->Ctrl().MeasureClient();
}

QImage ScreenDrawerTest::Draw(const std::function<void(CScreenDrawer&)>& steps) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(MakeDisplayFont({"", -20}));
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform; the black brush makes
    // fills black.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    {
        // The drawer hands its last lines to the painter when it goes.
        CScreenDrawer drawer(widget->Ctrl(), painter, services.images);
        steps(drawer);
    }
    return image;
}

void ScreenDrawerTest::pathPenWidthFollowsTheScale_data() {
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pixels");
    // 150 at scale 2 gives 3 pixels; the next row shows that a product below one pixel is raised
    // to 1, and the last that 0 stays 0.
    QTest::newRow("150 at scale 2") << 150 << 2.0 << 3;
    QTest::newRow("10 at scale 0.05 is at least one") << 10 << 0.05 << 1;
    QTest::newRow("0 is the thinnest line") << 0 << 2.0 << 0;
}

void ScreenDrawerTest::pathPenWidthFollowsTheScale() {
    QFETCH(int, penWidth);
    QFETCH(double, scale);
    QFETCH(int, pixels);
    // A static method, so no painter or widget is involved.
    QCOMPARE(CScreenDrawer::PathPenWidth(penWidth, scale), pixels);
}

void ScreenDrawerTest::textIsPlacedByItsAlignment_data() {
    // The anchor is the middle of the image, (200, 100). Each row names where ink must lie
    // and where none may.
    QTest::addColumn<int>("direction");
    // In these rows 1 and 2 stand for start and end along the text, and for top and bottom across
    // it, as the row names show.
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<int>("vAlign");
    QTest::addColumn<QRect>("inked");
    QTest::addColumn<QRect>("blank");
    // Each blank area stops 2 pixels short of the anchor, so ink that reaches a pixel or two past
    // it does not fail the row.
    QTest::newRow("starts at the anchor")
        << 0 << 1 << 1 << QRect(200, 100, 60, 25) << QRect(0, 0, 198, 200);
    QTest::newRow("ends at the anchor")
        << 0 << 2 << 1 << QRect(140, 100, 60, 25) << QRect(202, 0, 198, 200);
    QTest::newRow("bottom at the anchor")
        << 0 << 1 << 2 << QRect(200, 75, 60, 25) << QRect(0, 102, 400, 98);
    // Direction 1 runs the text upward: its ink lies above the anchor's row, between y 40 and 99.
    QTest::newRow("upward from the anchor")
        << 1 << 1 << 1 << QRect(200, 40, 25, 60) << QRect(0, 102, 400, 98);
    QTest::newRow("upward, ending at the anchor")
        << 1 << 2 << 1 << QRect(200, 100, 25, 60) << QRect(0, 0, 400, 98);
}

void ScreenDrawerTest::textIsPlacedByItsAlignment() {
    QFETCH(int, direction);
    QFETCH(int, hAlign);
    QFETCH(int, vAlign);
    QFETCH(QRect, inked);
    QFETCH(QRect, blank);
    // Page point (0, 0) maps to the anchor at (200, 100).
    QImage image =
        Draw([&](CScreenDrawer& drawer) { drawer.Text(0, 0, "HHHH", direction, hAlign, vAlign); });
    QVERIFY(AnyInk(image, inked));
    // Both checks are needed: the inked area alone would also pass if the text were drawn in the
    // wrong place as well.
    QVERIFY(!AnyInk(image, blank));
}

void ScreenDrawerTest::imagesAreStretchedAndTurned_data() {
    // A 2 x 1 bitmap, red on the left and blue on the right, stretched over the box
    // (-50, -40, 50, 40): which colour shows near each end of the box.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPoint>("redAt");
    QTest::addColumn<QPoint>("blueAt");
    QTest::newRow("not turned") << 0 << QPoint(160, 100) << QPoint(240, 100);
    QTest::newRow("quarter turn left: top edge along the left side")
        << 1 << QPoint(200, 130) << QPoint(200, 70);
    QTest::newRow("upside down") << 2 << QPoint(240, 100) << QPoint(160, 100);
    QTest::newRow("quarter turn right") << 3 << QPoint(200, 70) << QPoint(200, 130);
}

void ScreenDrawerTest::imagesAreStretchedAndTurned() {
    QFETCH(int, orientation);
    QFETCH(QPoint, redAt);
    QFETCH(QPoint, blueAt);
    CComponentType type;
    type.imageWidth = 2;
    type.imageHeight = 1;
    // Two pixels of three bytes are six bytes; with the two padding bytes each row takes 8.
    type.stride = 8;
    // Bytes 0 to 2 are blue 0, green 0, red 255, a red pixel; bytes 3 to 5 make a blue one.
    type.pixels = {0, 0, 255, 255, 0, 0, 0, 0}; // blue-green-red, bottom row first
    QImage image =
        Draw([&](CScreenDrawer& drawer) { drawer.DrawImage(-50, -40, 50, 40, type, orientation); });
    QCOMPARE(image.pixelColor(redAt), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(blueAt), QColor(0, 0, 255));
    // (20, 20) lies outside the box, so it shows that nothing is drawn beyond it.
    QCOMPARE(image.pixelColor(QPoint(20, 20)), QColor(Qt::white));
}

void ScreenDrawerTest::outlinesLeaveTheInsideAlone() {
    QImage image = Draw([](CScreenDrawer& drawer) {
        // Maps to x 100 to 180 and y 50 to 150: (100, 50) is its first corner and (140, 100) its
        // inside.
        drawer.FrameRect(-100, -50, -20, 50);
        // The centre maps to (250, 100): 220 and 280 lie on the outline and 250 inside it.
        drawer.FrameCircle(50, 0, 30);
        // Maps to x 300 to 340 and y 80 to 120: (320, 100) and (339, 119) are inside, (340, 100)
        // is the right edge.
        drawer.FillRect(100, -20, 140, 20);
    });
    QCOMPARE(image.pixelColor(100, 50), QColor(Qt::black)); // the frame's first column and row
    QCOMPARE(image.pixelColor(140, 100), QColor(Qt::white));
    QCOMPARE(image.pixelColor(250, 100), QColor(Qt::white));
    QCOMPARE(image.pixelColor(220, 100), QColor(Qt::black));
    QCOMPARE(image.pixelColor(320, 100), QColor(Qt::black));
    // A filled rectangle covers its first pixels but not its right and bottom edges.
    QCOMPARE(image.pixelColor(339, 119), QColor(Qt::black));
    QCOMPARE(image.pixelColor(340, 100), QColor(Qt::white));
}

// The editor skips what lies outside its window; whatever it skips must not have shown. Titles,
// pin texts and drawings reach in from components beyond every edge.
void ScreenDrawerTest::windowShowsWhatTheWholePageWouldShow() {
    CComponentLibrary library;
    CComponentType plain;
    plain.name = "Plain";
    CComponentType drawn;
    drawn.name = "Drawn";
    drawn.drawing = "0 0 m 1 1 l s 3 w 0 1 m 3 0 l S"; // the second stroke runs far beyond
    CDiagram diagram(&library);
    CPage* page = diagram.pages.front();
    int n = 0;
    // 14 rows by 16 columns give 224 components, running far past the window's page area of x -200
    // to 200 and y -100 to 100.
    for (int y = -260; y <= 260; y += 40) {
        for (int x = -460; x <= 440; x += 60) {
            auto* component = new CComponent(page);
            // n varies each property on its own cycle: every third part is drawn, with four
            // orientations and title sides, titles of 0 to 12 letters, every fifth title reverted,
            // and pins on the left or right with 0 to 10 letters.
            component->type = n % 3 == 0 ? &drawn : &plain;
            component->pos = {x, y, x + 20, y + 10};
            component->orientation = n % 4;
            component->outerText = std::string(n % 13, 'W');
            component->title_side = static_cast<Side>(n % 4);
            component->revertTitle = n % 5 == 0;
            auto* pin = new CConnectionPoint(page);
            pin->component = component;
            pin->pos = {n % 2 == 0 ? 0 : 20, 5};
            pin->outerText = std::string(n % 11, 'M');
            component->pins.push_back(pin);
            page->components.push_back(component);
            ++n;
        }
    }
    COrvCtrl& ctrl = widget->Ctrl();
    ctrl.AttachPage(page);
    QFont font = MakeDisplayFont({"", -20});

    QImage shown(400, 200, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        // The editor's own paint, which skips what it finds outside the window.
        PaintEditor(painter, ctrl, font, services.images, SelectionStyle());
    }
    QImage whole(400, 200, QImage::Format_RGB32);
    whole.fill(Qt::white); // the page covers the whole window
    {
        QPainter painter(&whole);
        // The reference draws every component and lets only this clip drop what lies outside, as
        // the screen would.
        painter.setClipRect(0, 0, 400, 200);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::black);
        CScreenDrawer drawer(ctrl, painter, services.images);
        RenderPage(*page, drawer);
    }
    // Detached before the local diagram is destroyed, since the widget outlives this function.
    ctrl.AttachPage(nullptr);
    // Without this, two blank images would compare equal.
    QVERIFY(AnyInk(whole, whole.rect()));
    QCOMPARE(shown, whole);
}

namespace {

// Lines and outlines of every kind a large page gives, many enough to be batched: short and
// long, either way round, points, slanted, reaching out of the image, and empty, flat and thin
// outlines.
void ManyLines(std::vector<QLine>& lines, std::vector<QRect>& frames) {
    // A fixed seed gives both PaintLines calls the same shapes; the shift drops the low bits,
    // whose cycles are short in this kind of generator.
    unsigned state = 12345;
    auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(bound));
    };
    for (int i = 0; i < 3000; ++i) {
        // x runs from -20 to 419 and y from -20 to 219, so some shapes cross the image edges; a
        // length of 0 gives a single point.
        int x = next(440) - 20;
        int y = next(240) - 20;
        int length = next(12);
        // The five cases go right, up, left, down and right with a slant of 0 to 4 pixels, and
        // down.
        switch (i % 5) {
        case 0:
            lines.emplace_back(x, y, x + length, y);
            break;
        case 1:
            lines.emplace_back(x, y + length, x, y);
            break;
        case 2:
            lines.emplace_back(x + length, y, x, y);
            break;
        case 3:
            lines.emplace_back(x, y, x + length, y + next(5)); // slanted now and then
            break;
        default:
            lines.emplace_back(x, y, x, y + length);
        }
        // Widths and heights of 0 to 3 give empty, flat and thin outlines.
        frames.emplace_back(next(440) - 20, next(240) - 20, next(4), next(4));
    }
    lines.emplace_back(-5000, 50, 5000, 50); // far beyond both sides
    lines.emplace_back(100, -5000, 100, 5000);
}

QImage PaintLines(bool smooth, bool batched) {
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QLine> lines;
    std::vector<QRect> frames;
    ManyLines(lines, frames);
    QPainter painter(&image);
    painter.setClipRect(0, 0, 400, 200);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // Smoothed, the half-pixel shift puts one-pixel lines on pixel centres.
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    if (smooth) {
        painter.translate(0.5, 0.5);
    }
    // A null image reports that the batch refused; after a batch, the toolkit calls below draw
    // whatever the vectors still hold.
    if (batched && !AxisLineBatch::Paint(painter, lines, frames, QRect(-4, -4, 408, 208))) {
        return {};
    }
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.drawRects(frames.data(), static_cast<int>(frames.size()));
    return image;
}

// A grey that is neither black nor white, the shade smoothing gives a partly covered pixel.
bool Partly(QRgb pixel) {
    return qGray(pixel) != 0 && qGray(pixel) != 255;
}

} // namespace

void ScreenDrawerTest::manyLinesPaintAsTheToolkitDrawsThem_data() {
    QTest::addColumn<bool>("smooth");
    QTest::newRow("plain") << false;
    QTest::newRow("smoothed") << true;
}

void ScreenDrawerTest::manyLinesPaintAsTheToolkitDrawsThem() {
    QFETCH(bool, smooth);
    QImage own = PaintLines(smooth, false);
    QImage batched = PaintLines(smooth, true);
    QVERIFY(!batched.isNull());
    // Plain, the pictures are the same; smoothed, only the shading of partly covered pixels may
    // differ: no line moves or goes.
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            QRgb a = own.pixel(x, y);
            QRgb b = batched.pixel(x, y);
            if (a != b) {
                // Plain, any difference fails; smoothed, a pixel may differ only if one side is a
                // partial shade.
                QVERIFY2(smooth && (Partly(a) || Partly(b)),
                         qPrintable(QString("pixel %1, %2: %3 against %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(qGray(a))
                                        .arg(qGray(b))));
            }
        }
    }
}

void ScreenDrawerTest::batchLeavesOtherPaintersToTheToolkit() {
    struct Case {
        const char* what;
        std::function<void(QPainter&)> set;
        // How many lines to offer; all but the last case give 3000.
        size_t lineCount;
    };
    const Case cases[] = {
        {"scaled", [](QPainter& painter) { painter.scale(2, 2); }, 3000},
        {"shifted by a third", [](QPainter& painter) { painter.translate(0.3, 0); }, 3000},
        {"red pen", [](QPainter& painter) { painter.setPen(QPen(Qt::red, 0)); }, 3000},
        {"wide pen", [](QPainter& painter) { painter.setPen(QPen(Qt::black, 2)); }, 3000},
        {"dashed", [](QPainter& painter) { painter.setPen(QPen(Qt::black, 0, Qt::DashLine)); },
         3000},
        {"inverting",
         [](QPainter& painter) { painter.setCompositionMode(QPainter::RasterOp_NotDestination); },
         3000},
        {"too few lines", [](QPainter&) {}, AxisLineBatch::kLeastLines - 1},
    };
    for (const Case& c : cases) {
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        c.set(painter);
        std::vector<QLine> lines(c.lineCount, QLine(1, 1, 10, 1));
        std::vector<QRect> frames;
        // Each case must be refused, and its lines left where they were.
        QVERIFY2(!AxisLineBatch::Paint(painter, lines, frames, image.rect()), c.what);
        QCOMPARE(lines.size(), c.lineCount);
        // Painting ends before the pixel is read, so anything drawn would show.
        painter.end();
        // (5, 1) lies on every offered line, so white means the refusal drew nothing.
        QCOMPARE(image.pixelColor(5, 1), QColor(Qt::white));
    }
    // Nor a device of two pixels to the point, nor one that keeps lines as lines.
    QImage sharp(200, 200, QImage::Format_RGB32);
    // 200 pixels at a ratio of 2 make a 100 x 100 device in points.
    sharp.setDevicePixelRatio(2);
    // A QPicture records the drawing calls themselves.
    QPicture recording;
    for (QPaintDevice* device :
         {static_cast<QPaintDevice*>(&sharp), static_cast<QPaintDevice*>(&recording)}) {
        QPainter painter(device);
        painter.setPen(QPen(Qt::black, 0));
        std::vector<QLine> lines(3000, QLine(1, 1, 10, 1));
        std::vector<QRect> frames;
        QVERIFY(!AxisLineBatch::Paint(painter, lines, frames, QRect(0, 0, 100, 100)));
    }
}

int RunScreenDrawerTests(int argc, char** argv) {
    ScreenDrawerTest suite;
    // Returns QTest's result, which is nonzero when any check failed.
    return QTest::qExec(&suite, argc, argv);
}

#include "screendrawer_test.moc"
