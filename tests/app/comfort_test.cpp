// Finding one's way, wiring, the library panel and the findings, driven as a user would.
#include "app/commandtable.h"
#include "app/editscrollbars.h"
#include "app/editwidget.h"
#include "app/findingspanel.h"
#include "app/librarypanel.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "app/viewcomfort.h"
#include "apptestsupport.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <memory>

namespace {

// Builds a wheel event with only an angle delta (120 per notch in Qt's units), no pixel delta, no
// buttons held and no scroll phase, and delivers it synchronously.
void SendWheel(QWidget& widget, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), angle, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// Finds a type's position in the library by exact name, or -1. The tests use it both as the row in
// the library list and as the index in the type box.
int TypeIndex(const CComponentLibrary& library, const char* name) {
    for (size_t i = 0; i < library.types.size(); ++i) {
        if (library.types[i]->name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

class ComfortTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fitCommandsPutTheBoxInsideTheWindow();
    void aDocumentReadFromAFileStartsFitted();
    void wheelScrollsAndCtrlWheelZoomsAboutTheMouse();
    void scrollBarsFollowAPanAndMoveTheView();
    void aDragFromAFreePinDrawsAConnectedWire();
    void togglesAreRememberedAndPaint();
    void theLibraryPanelFiltersAndFollowsTheTypeBox();
    void aDroppedSymbolLandsAtTheDropPoint();
    void choosingAFindingSelectsItsObject();

  private:
    COrvView& View() { return *window->ActiveView(); }
    EditWidget& Editor() { return View().Editor(); }
    COrvCtrl& Ctrl() { return Editor().Ctrl(); }
    CPage& Page() { return *Ctrl().page; }
    // The tests pass boxes of zero size, so only the top-left corner is chosen here.
    CComponent* AddComponent(const char* type, CRect box) {
        CComponent* component = Page().AddComponent();
        component->pos = box;
        component->SetType(library.typeIndex.at(type));
        return component;
    }
    // True when the page box, mapped to client pixels, lies wholly within the editor widget.
    bool Inside(const CRect& box) {
        CRect shown = Ctrl().PageRectToClient(box);
        return shown.left >= 0 && shown.top >= 0 && shown.right <= Editor().width() &&
               shown.bottom <= Editor().height();
    }

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
};

void ComfortTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
}

// Each test gets a new window with scripted prompts, so no file dialog blocks. The events
// processed at the end let pending work run before the test starts.
void ComfortTest::init() {
    messages = std::make_unique<MessageRecorder>();
    window = std::make_unique<MainWindow>(library);
    window->SetPrompts(std::make_unique<ScriptedPrompts>());
    window->NewDocument();
    window->show();
    window->FillTypeBox();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
}

void ComfortTest::cleanup() {
    window.reset();
    messages.reset();
}

// The two components sit far from the new document's first view. Ctrl+Shift+0 must fit the given
// box into the window, and the width check shows that it zoomed in rather than only moving the
// view.
void ComfortTest::fitCommandsPutTheBoxInsideTheWindow() {
    AddComponent("Resistor", {4000, 3000, 0, 0});
    AddComponent("Capacitor", {4400, 3300, 0, 0});
    CRect drawing{4000, 3000, 4440, 3320};
    QVERIFY(!Inside(drawing));
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Inside(drawing));
    QVERIFY(Ctrl().PageRectToClient(drawing).Width() > Editor().width() / 2);
    // After the whole page box is fitted, the drawing falls outside the window, so it lies beyond
    // the page box.
    window->Comfort().FitPageAction()->trigger();
    QVERIFY(Inside(Ctrl().pageRect));
    QVERIFY(!Inside(drawing));
}

void ComfortTest::aDocumentReadFromAFileStartsFitted() {
    window->resize(1280, 860);
    QVERIFY(window->OpenDocument(ORV_SOURCE_DIR "/examples/demo.xml") != nullptr);
    QCoreApplication::processEvents();
    CRect drawing;
    QVERIFY(DrawingBounds(Page(), drawing));
    QVERIFY(Inside(drawing));
    CRect shown = Ctrl().PageRectToClient(drawing);
    // Fitted: the drawing's box touches the margins along one axis.
    QVERIFY(shown.Width() >= Editor().width() - 2 * kFitMarginPixels - 2 ||
            shown.Height() >= Editor().height() - 2 * kFitMarginPixels - 2);
}

void ComfortTest::wheelScrollsAndCtrlWheelZoomsAboutTheMouse() {
    double centreY = Ctrl().centreY;
    // A negative vertical angle is a notch toward the user and scrolls down. centreY grows by
    // kWheelNotchPixels divided by the scale, so at scale 2 a notch moves half that many page
    // units.
    SendWheel(Editor(), QPoint(50, 60), QPoint(0, -120), Qt::NoModifier);
    QCOMPARE(Ctrl().centreY, centreY + kWheelNotchPixels / Ctrl().scale);
    double centreX = Ctrl().centreX;
    // With Shift held, the same notch scrolls sideways and moves centreX instead.
    SendWheel(Editor(), QPoint(50, 60), QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(Ctrl().centreX, centreX + kWheelNotchPixels / Ctrl().scale);

    // Ctrl with a notch away from the user zooms in by 1.5. The page point under the mouse at
    // (50,60) must stay fixed to within 1e-6.
    PagePointD before = Ctrl().ClientToPageExact({50, 60});
    double scale = Ctrl().scale;
    SendWheel(Editor(), QPoint(50, 60), QPoint(0, 120), Qt::ControlModifier);
    QCOMPARE(Ctrl().scale, scale * 1.5);
    PagePointD after = Ctrl().ClientToPageExact({50, 60});
    QVERIFY(std::abs(after.x - before.x) < 1e-6 && std::abs(after.y - before.y) < 1e-6);
}

void ComfortTest::scrollBarsFollowAPanAndMoveTheView() {
    QScrollBar* horizontal = View().ScrollBars().Horizontal();
    QScrollBar* vertical = View().ScrollBars().Vertical();
    QVERIFY(horizontal->isVisible() && vertical->isVisible());
    int x = horizontal->value();
    int y = vertical->value();
    QVERIFY(horizontal->maximum() > horizontal->minimum());
    // In pan mode a drag of 40 pixels left and 30 up moves the view the other way, so the bars'
    // values grow by exactly those pixels.
    window->RunCommand(ID_PAN);
    Drag(Editor(), QPoint(300, 200), QPoint(260, 170));
    window->RunCommand(ID_PAN);
    QCOMPARE(horizontal->value(), x + 40);
    QCOMPARE(vertical->value(), y + 30);
    // The keys move the bars too.
    QTest::keyClick(&Editor(), Qt::Key_PageDown);
    QVERIFY(horizontal->pageStep() > 0);
    // Moving a bar scrolls the page by as many pixels.
    double centreY = Ctrl().centreY;
    // A bar value is in pixels: 25 more moves centreY by 25 divided by the scale, in page units.
    vertical->setValue(vertical->value() + 25);
    QVERIFY(std::abs(Ctrl().centreY - (centreY + 25 / Ctrl().scale)) < 1e-6);
}

void ComfortTest::aDragFromAFreePinDrawsAConnectedWire() {
    CComponent* resistor = AddComponent("Resistor", {0, 0, 0, 0});
    Ctrl().SetViewport({0, 0, 2.0});
    // The press lands a few pixels off the last pin, so the drag starts on the pin rather than on
    // the body. The resistor must not move, and one connection must start at that pin.
    CPoint pin = Ctrl().PageToClient(resistor->PinToPage(resistor->pins.back()));
    Drag(Editor(), QPoint(pin.x + 6, pin.y + 4), QPoint(pin.x + 200, pin.y + 80));
    QCOMPARE(resistor->pos, (CRect{0, 0, 60, 20}));
    QCOMPARE(Page().connections.size(), size_t(1));
    QCOMPARE(Page().connections.front()->id1, static_cast<CVertex*>(resistor->pins.back()));
    // A drag on the body still moves it.
    CPoint body = Ctrl().PageToClient({30, 5});
    // A 40-pixel drag at the 2.0 viewport moves the body 20 page units: the box goes from
    // {0,0,60,20} to {20,0,80,20}.
    Drag(Editor(), QPoint(body.x, body.y), QPoint(body.x + 40, body.y));
    QCOMPARE(resistor->pos, (CRect{20, 0, 80, 20}));

    // Orthogonal mode, from the toolbar button: one bend, one undo step.
    QAction* orthogonal = window->Comfort().OrthogonalAction();
    QVERIFY(window->Comfort().ViewToolBar()->actions().contains(orthogonal));
    QVERIFY(!orthogonal->isChecked());
    orthogonal->trigger();
    size_t vertices = Page().vertices.size();
    // The drag starts on empty page. In orthogonal mode the wire gets three new vertices and two
    // new connections (one bend), and one Ctrl+Z removes them all.
    Drag(Editor(), QPoint(400, 400), QPoint(500, 460));
    QCOMPARE(Page().vertices.size(), vertices + 3);
    QCOMPARE(Page().connections.size(), size_t(3));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Page().vertices.size(), vertices);
    QCOMPARE(Page().connections.size(), size_t(1));
    orthogonal->trigger(); // the settings outlive the test
}

void ComfortTest::togglesAreRememberedAndPaint() {
    ViewComfort& comfort = window->Comfort();
    QVERIFY(comfort.GridAction()->isChecked());
    QVERIFY(comfort.SmoothAction()->isChecked());
    QVERIFY(window->ViewOptions().grid && window->ViewOptions().smoothDrawing);
    // Zoomed in, the grid's dots show on the white page.
    Ctrl().SetViewport({0, 0, 2.0});
    QImage withGrid = Editor().grab().toImage();
    comfort.GridAction()->trigger();
    QImage plain = Editor().grab().toImage();
    QVERIFY(withGrid != plain);
    QCOMPARE(plain.pixelColor(Editor().width() / 2 + 3, Editor().height() / 2 + 3),
             QColor(Qt::white));
    comfort.SmoothAction()->trigger();
    // A new window remembers the choices.
    window.reset();
    // The new window reads its toggles back from the settings the old one stored.
    window = std::make_unique<MainWindow>(library);
    QVERIFY(!window->Comfort().GridAction()->isChecked());
    QVERIFY(!window->Comfort().SmoothAction()->isChecked());
    QVERIFY(!window->Comfort().OrthogonalAction()->isChecked());
    // Both are turned back on, so later tests and later runs, which read the same QSettings, start
    // from the defaults.
    window->Comfort().GridAction()->trigger();
    window->Comfort().SmoothAction()->trigger();
    QSettings settings;
    QVERIFY(settings.value("View/Grid").toBool());
}

void ComfortTest::theLibraryPanelFiltersAndFollowsTheTypeBox() {
    LibraryPanel* panel = window->Comfort().Library();
    QVERIFY(panel->isVisible());
    QListWidget* list = panel->List();
    // The list shows one row per library type, each with an icon. Typing "res" into the filter
    // hides every row whose name does not match, which leaves the two resistor types although the
    // filter is lower case.
    QCOMPARE(list->count(), static_cast<int>(library.types.size()));
    QVERIFY(!list->item(0)->icon().isNull());
    QTest::keyClicks(panel->Filter(), "res");
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            shown.append(list->item(row)->text());
        }
    }
    QCOMPARE(shown, (QStringList{"Resistor", "Resistor US"}));
    // Choosing in the panel sets the type box, and the other way round.
    int capacitor = TypeIndex(library, "Capacitor");
    list->setCurrentRow(TypeIndex(library, "Resistor US"));
    QCOMPARE(window->TypeBox()->currentText(), QString("Resistor US"));
    window->TypeBox()->setCurrentIndex(capacitor);
    QCOMPARE(list->currentRow(), capacitor);
    QCOMPARE(window->CurrentComponentType(), library.types[capacitor].get());
}

void ComfortTest::aDroppedSymbolLandsAtTheDropPoint() {
    LibraryPanel* panel = window->Comfort().Library();
    int resistor = TypeIndex(library, "Resistor");
    // The drag data comes from the list's own model, as a real drag from the panel would carry it.
    std::unique_ptr<QMimeData> data(
        panel->List()->model()->mimeData({panel->List()->model()->index(resistor, 0)}));
    QVERIFY(data != nullptr);
    int steps = Page().journal.StepCount();
    QPoint at(310, 205);
    // The drag enters first: the drop goes to the widget that took it.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Editor(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Editor(), &drop);
    QCOMPARE(Page().components.size(), size_t(1));
    const CComponent* made = Page().components.front();
    QCOMPARE(made->type, library.types[resistor].get());
    QVERIFY(made->selected);
    QCOMPARE(Page().journal.StepCount(), steps + 1);
    // Centred on the drop point, on the grid: 60 x 20 around it.
    CPoint p = SnapPoint(Ctrl().ClientToPage({at.x(), at.y()}), 5);
    QCOMPARE(made->pos, (CRect{p.x - 30, p.y - 10, p.x + 30, p.y + 10}));

    // Data that names no type of the library makes nothing.
    QMimeData forged;
    // Data in the library's drag format that names an unknown type must be refused as soon as the
    // drag enters. A drop sent anyway must add nothing.
    forged.setData(EditWidget::kTypeMimeType, "0 No such type");
    QDragEnterEvent refused(at, Qt::CopyAction, &forged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Editor(), &refused);
    QVERIFY(!refused.isAccepted());
    QDropEvent bad(QPointF(at), Qt::CopyAction, &forged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Editor(), &bad);
    QCOMPARE(Page().components.size(), size_t(1));
}

void ComfortTest::choosingAFindingSelectsItsObject() {
    // The resistor's free pins become findings on page 1. A second page is added and made current,
    // so choosing a finding has to switch back.
    CComponent* far = AddComponent("Resistor", {900, 1300, 0, 0});
    CPage* first = &Page();
    window->RunCommand(ID_ADD_PAGE);
    QVERIFY(&Page() != first);
    window->RunCommand(ID_CHECK_DOCUMENT);
    QCOMPARE(messages->Messages().size(), size_t(1)); // the report box stays
    FindingsPanel* findings = window->Comfort().Findings();
    QVERIFY(findings->isVisible());
    QListWidget* list = findings->List();
    QVERIFY(list->count() >= 2);
    // The first finding names the resistor's pin at (900,1310). Choosing it returns to page 1,
    // selects the pin but not the component, and centres the view on that point.
    QCOMPARE(list->item(0)->text(), QString("page 1: unconnected pin: component Resistor \"\" pin "
                                            "\"\" \"\" at (900,1310)"));
    first->ClearSelection();
    list->setCurrentRow(0);
    QCOMPARE(&Page(), first);
    QVERIFY(far->pins.front()->selected);
    QVERIFY(!far->selected);
    QCOMPARE(Ctrl().PageToClient({900, 1310}),
             (CPoint{Editor().width() / 2, Editor().height() / 2}));

    // A finding whose object has gone says so and changes nothing.
    messages->Clear();
    // The component is deleted while the findings list is unchanged; choosing row 1 then must add
    // exactly one message.
    far->selected = 1;
    Page().DeleteSelection();
    list->setCurrentRow(1);
    QCOMPARE(messages->Messages().size(), size_t(1));
}

// Runs every slot of the suite with the given arguments and returns qExec's result.
int RunComfortTests(int argc, char** argv) {
    ComfortTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "comfort_test.moc"
