// Pictures from the desktop: Export SVG and PNG, Copy as picture, and documents read back from
// the PDFs the editor writes.
#include "app/commandtable.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "apptestsupport.h"
#include "model/component.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class PicturesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copyAsPictureOffersSvgAndPngOfTheWholePage();
    void copyAsPictureOfASelectionShowsItAloneCropped();
    void exportSvgAndPngWriteTheShownPage();
    void aPdfTheEditorWroteOpensAndSavesAsXml();
    void aPdfWithoutADocumentOpensNothing();

  private:
    // The page under edit belongs to the active view's editor controller, so each test acts on the
    // page that the commands act on.
    CPage& Page() { return *window->ActiveView()->Editor().Ctrl().page; }
    // Reads the PNG format that Copy as picture put on the clipboard; with no clipboard data it
    // returns a null image, so size checks fail instead of dereferencing null.
    QImage ClipboardPng() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr ? QImage::fromData(data->data("image/png"), "PNG") : QImage();
    }
    // Returns the SVG text from the clipboard as UTF-8, or an empty string when the clipboard
    // holds nothing, so `contains` checks simply fail.
    QString ClipboardSvg() {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr ? QString::fromUtf8(data->data("image/svg+xml")) : QString();
    }

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompts* prompts = nullptr;
    QTemporaryDir folder;
    const QString demo = ORV_SOURCE_DIR "/examples/demo.xml";
};

// The component library is loaded once for the whole suite, and every window the tests create
// shares it.
void PicturesTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
}

// Each test starts with a fresh window that has the demo open and scripted prompts, so no test
// sees another's selection, clipboard answers or open documents.
void PicturesTest::init() {
    messages = std::make_unique<MessageRecorder>();
    window = std::make_unique<MainWindow>(library);
    auto scripted = std::make_unique<ScriptedPrompts>();
    // The raw pointer is taken before the move, because the window owns the prompts from then on;
    // tests use the pointer to script dialog answers.
    prompts = scripted.get();
    window->SetPrompts(std::move(scripted));
    window->show();
    QVERIFY(window->OpenDocument(demo) != nullptr);
}

void PicturesTest::cleanup() {
    // The window is destroyed before the recorder, so any message it reports while closing is
    // still recorded.
    window.reset();
    messages.reset();
}

void PicturesTest::copyAsPictureOffersSvgAndPngOfTheWholePage() {
    // With nothing selected, Copy as picture renders the whole page.
    Page().ClearSelection();
    QCOMPARE(window->Action(ID_COPY_PICTURE)->shortcut(), QKeySequence("Ctrl+Shift+C"));
    window->RunCommand(ID_COPY_PICTURE);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(data->formats().contains("image/svg+xml"));
    QVERIFY(data->formats().contains("image/png"));
    QVERIFY(data->hasImage());
    // The demo's page is 1000 x 700 points: 150 dpi makes it 2084 x 1459 pixels.
    QImage png = ClipboardPng();
    QCOMPARE(png.size(), QSize(2084, 1459));
    // The top-left corner is the page's white background and not transparent.
    QCOMPARE(png.pixelColor(0, 0), QColor(Qt::white));
    QString svg = ClipboardSvg();
    // The SVG keeps page units: the viewBox is the page's 1000 x 700 points, with no pixel
    // scaling.
    QVERIFY(svg.contains("viewBox=\"0 0 1000 700\""));
    QVERIFY(svg.contains(">F1 T100mA</text>"));
    QVERIFY(messages->Messages().empty());
}

void PicturesTest::copyAsPictureOfASelectionShowsItAloneCropped() {
    Page().ClearSelection();
    CComponent* fuse = nullptr;
    for (CComponent* component : Page().components) {
        if (component->outerText == "F1 T100mA") {
            fuse = component;
        }
    }
    QVERIFY(fuse != nullptr);
    // Only the fuse is selected, so the picture must hold the fuse alone and be cropped to it.
    fuse->selected = 1;
    size_t components = Page().components.size();
    window->RunCommand(ID_COPY_PICTURE);
    QString svg = ClipboardSvg();
    QVERIFY(svg.contains(">F1 T100mA</text>"));
    // Another component's label must not appear, which shows that unselected parts are left out
    // and not just clipped.
    QVERIFY(!svg.contains("J1 230"));
    QImage png = ClipboardPng();
    // The fuse is 60 x 20 with its title above: far smaller than the page, larger than the box.
    QVERIFY2(png.width() > 60 * 150 / 72 && png.width() < 200 * 150 / 72,
             qPrintable(QString::number(png.width())));
    QVERIFY(png.height() > 20 * 150 / 72 && png.height() < 80 * 150 / 72);
    // Ink near the middle (the fuse's body line), white at the corners.
    int dark = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) {
            // A pixel counts as ink when its gray value is below 128; more than 50 such pixels
            // means the fuse was drawn and not only the background.
            dark += qGray(png.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    QVERIFY(dark > 50);
    QCOMPARE(png.pixelColor(0, png.height() - 1), QColor(Qt::white));
    // The selection in the editor is left as it was.
    QVERIFY(fuse->selected != 0);
    QCOMPARE(Page().components.size(), components);
}

void PicturesTest::exportSvgAndPngWriteTheShownPage() {
    // The scripted save dialog answers with this path; the name the editor proposed is recorded
    // separately and checked below.
    prompts->saveName = folder.filePath("page.svg");
    window->RunCommand(ID_EXPORT_SVG);
    // The proposed name comes from the demo's file name with the extension swapped: demo.xml
    // becomes demo.svg.
    QCOMPARE(prompts->proposedName, QString("demo.svg"));
    QFile svg(prompts->saveName);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains(">U1 TL071</text>"));
    prompts->saveName = folder.filePath("page.png");
    window->RunCommand(ID_EXPORT_PNG);
    QCOMPARE(prompts->proposedName, QString("demo.png"));
    // The exported PNG uses the same 150 dpi size as the clipboard picture: 1000 x 700 points
    // rounds up to 2084 x 1459.
    QCOMPARE(QImage(prompts->saveName).size(), QSize(2084, 1459));
    QVERIFY(messages->Messages().empty());
}

void PicturesTest::aPdfTheEditorWroteOpensAndSavesAsXml() {
    QString pdf = folder.filePath("copy.pdf");
    prompts->saveName = pdf;
    window->RunCommand(ID_EXPORT_PDF);
    QVERIFY(QFile::exists(pdf));
    // The demo is closed first, so the reopened PDF is a new document and not the open one brought
    // forward.
    window->CloseDocument(*window->ActiveDocument());
    COrvDoc* opened = window->OpenDocument(pdf);
    QVERIFY(opened != nullptr);
    // A document read from a PDF has no path, so File Save must ask for a name instead of
    // overwriting the PDF.
    QVERIFY(opened->path.isEmpty());
    QCOMPARE(opened->title, QString("copy.pdf"));
    // The demo has two pages, and the document read back from the PDF must keep both.
    QCOMPARE(opened->diagram.pages.size(), size_t(2));
    QString xml = folder.filePath("copy.xml");
    prompts->saveName = xml;
    window->RunCommand(ID_FILE_SAVE);
    QCOMPARE(prompts->proposedName, xml);
    QFile saved(xml);
    QFile original(demo);
    QVERIFY(saved.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // The saved XML matches demo.xml byte for byte, so the PDF carried the document through export
    // and reopening unchanged.
    QCOMPARE(saved.readAll(), original.readAll());
    // Only after the first save does the document take the chosen XML file as its path.
    QCOMPARE(opened->path, xml);
    QVERIFY(messages->Messages().empty());
}

void PicturesTest::aPdfWithoutADocumentOpensNothing() {
    QString foreign = folder.filePath("foreign.pdf");
    QFile file(foreign);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A minimal PDF with only a catalog object carries no embedded document.
    file.write("%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n");
    file.close();
    // The count is taken before opening, so the test can show that a failed open adds no document
    // window.
    size_t documents = window->Documents().size();
    QVERIFY(window->OpenDocument(foreign) == nullptr);
    QCOMPARE(window->Documents().size(), documents);
    // A single message names the file, with its path in the file-system encoding that
    // QFile::encodeName gives.
    QCOMPARE(messages->Messages(),
             std::vector<std::string>{QFile::encodeName(foreign).toStdString() +
                                      " is a PDF without an Orv document inside"});
}

// Entry point for an external runner: it returns 0 when every test passes, otherwise a failure
// count from QTest.
int RunPicturesTests(int argc, char** argv) {
    PicturesTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "pictures_test.moc"
