// The editor as a user drives it with real key and mouse events: painting at any zoom, the
// rubber band's release, and the keys that must do nothing.
#include "app/commandtable.h"
#include "app/editorservices.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvview.h"
#include "app/typeimages.h"
#include "apptestsupport.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

class QuietServices : public EditorServices {
  public:
    CComponentType* CurrentComponentType() override { return nullptr; }
    void ShowStatusText(const std::string&) override {}
    TypeImageCache& Images() override { return images; }
    void CommandStatesChanged() override {}
    void ShowUserMessage(const std::string&) override {}
    TypeImageCache images;
};

bool Dark(const QImage& image, int x, int y) {
    return image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
}

// Whether every tenth pixel of row y is inked. Smoothed drawing may spread a thin line over the
// rows beside its own in grey.
bool RowInked(const QImage& image, int y) {
    for (int x = 0; x < image.width(); x += 10) {
        bool inked = false;
        for (int row = y - 1; row <= y + 1; ++row) {
            inked = inked || (image.valid(x, row) && qGray(image.pixel(x, row)) < 224);
        }
        if (!inked) {
            return false;
        }
    }
    return true;
}

QMenu* MenuNamed(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() != nullptr && action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

} // namespace

class SoundEditingTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void pageUpOnTheDemoWithASelectionPaintsAtEveryScale();
    void aFarWireAndItsEndDotShowAtHighZoom();
    void paintingAtRandomScalesAndCentresStaysSound();
    void theRubberBandIsGoneAfterTheRelease();
    void shiftDeleteDoesNothingWhileCutIsDisabled();
    void theTypeListDropsDown400PixelsHigh();
    void aTypedOrientationIsNotAddedToTheList();
    void theWindowMenuListsTheWindowsAndTitlesMarkChanges();
    void cascadeLeavesWindowsOfAUsableSize();

  private:
    EditWidget& Editor() { return window->ActiveView()->Editor(); }
    CPage& Page() { return *Editor().Ctrl().page; }
    // Presses Page Up n times, first with the mouse over client point at, painting after each.
    void ZoomInAt(QPoint at, int n);

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
};

void SoundEditingTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
}

void SoundEditingTest::init() {
    messages = std::make_unique<MessageRecorder>();
    window = std::make_unique<MainWindow>(library);
    window->SetPrompts(std::make_unique<ScriptedPrompts>());
    // Within the offscreen screen, so that the mouse can be put anywhere over the editor.
    window->resize(760, 560);
    window->move(0, 0);
    window->show();
    window->FillTypeBox();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void SoundEditingTest::cleanup() {
    window.reset();
    messages.reset();
}

void SoundEditingTest::ZoomInAt(QPoint at, int n) {
    // Page Up centres the point under the mouse and puts the mouse on the centre.
    QCursor::setPos(Editor().mapToGlobal(at));
    for (int i = 0; i < n; ++i) {
        QTest::keyClick(&Editor(), Qt::Key_PageUp);
        Editor().grab();
    }
}

void SoundEditingTest::pageUpOnTheDemoWithASelectionPaintsAtEveryScale() {
    QVERIFY(window->OpenDocument(ORV_SOURCE_DIR "/examples/demo.xml") != nullptr);
    CComponent* r1 = nullptr;
    for (CComponent* component : Page().components) {
        if (component->outerText.rfind("R1 ", 0) == 0) {
            r1 = component;
        }
    }
    QVERIFY(r1 != nullptr);
    COrvCtrl& ctrl = Editor().Ctrl();
    r1->selected = 1;
    Editor().grab(); // a paint measures the client area the mapping needs
    // Zooming in on the component's corner: its frame soon reaches far beyond any int pixel.
    CPoint near = ctrl.PageToClient({r1->pos.left, r1->pos.top});
    ZoomInAt(QPoint(near.x, near.y), 90);
    QVERIFY(ctrl.scale > 1e15);
    QVERIFY(r1->selected);
}

void SoundEditingTest::aFarWireAndItsEndDotShowAtHighZoom() {
    window->NewDocument();
    CPage& page = Page();
    CConnection* wire = page.AddWire();
    wire->id1->pos = {-100000000, 0};
    wire->id2->pos = {100000000, 0};
    wire->selected = 1;
    CConnection* stub = page.AddWire();
    stub->id1->pos = {0, 0};
    stub->id2->pos = {0, 100};
    COrvCtrl& ctrl = Editor().Ctrl();
    Editor().grab(); // a paint measures the client area the mapping needs
    CPoint origin = ctrl.PageToClient({0, 0});
    ZoomInAt(QPoint(origin.x, origin.y), 8);
    // The long wire crosses the whole window through the origin's row.
    QImage shot = Editor().grab().toImage();
    origin = ctrl.PageToClient({0, 0});
    QVERIFY(shot.valid(origin.x, origin.y));
    QVERIFY(RowInked(shot, origin.y));
    // Far enough in, the end dot of the stub at the origin fills the window.
    ZoomInAt(QPoint(origin.x, origin.y), 60);
    shot = Editor().grab().toImage();
    QVERIFY(ctrl.scale > 1e10);
    // Off the middle row, where the selected long wire's mark runs.
    QVERIFY(Dark(shot, shot.width() / 2, shot.height() / 2 + 20));
    QVERIFY(Dark(shot, 5, 5));
    QVERIFY(Dark(shot, shot.width() - 5, shot.height() - 5));
}

void SoundEditingTest::paintingAtRandomScalesAndCentresStaysSound() {
    // A page of every kind of object at random places, half of them selected, painted at scales
    // from the smallest to the largest a user reaches, centred near an object or anywhere.
    QuietServices services;
    EditWidget widget(services);
    widget.resize(320, 240);
    CDiagram diagram(&library);
    CPage* page = diagram.pages.front();
    std::mt19937 random(12);
    auto coordinate = [&random] {
        std::uniform_int_distribution<int> far(-100000000, 100000000);
        std::uniform_int_distribution<int> near(-500, 500);
        return random() % 3 == 0 ? far(random) : near(random);
    };
    for (const auto& type : library.types) {
        CComponent* component = page->AddComponent();
        int x = coordinate();
        int y = coordinate();
        component->pos = {x, y, x + 40, y + 30};
        component->SetType(type.get());
        component->orientation = static_cast<int>(random() % 4);
        component->SetOuterText("T");
        component->selected = random() % 2;
        for (CConnectionPoint* pin : component->pins) {
            pin->selected = random() % 2;
        }
    }
    for (int i = 0; i < 20; ++i) {
        CConnection* wire = page->AddWire();
        wire->id1->pos = {coordinate(), coordinate()};
        wire->id2->pos = {coordinate(), coordinate()};
        wire->selected = random() % 2;
        wire->id1->selected = random() % 2;
    }
    COrvCtrl& ctrl = widget.Ctrl();
    ctrl.AttachPage(page);
    // The zoom keeps the scale within the normal doubles, so those are the bounds.
    std::vector<double> scales{std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max()};
    for (double s = 1e-300; s < 1e300; s *= 1e9) {
        scales.push_back(s);
    }
    for (double s = 1; s < 1e20; s *= 1.5) {
        scales.push_back(s);
    }
    for (double scale : scales) {
        for (int centre = 0; centre < 3; ++centre) {
            ctrl.scale = scale;
            CPoint at = centre == 0 ? CPoint{coordinate(), coordinate()}
                                    : page->connections.front()->id1->pos;
            ctrl.centreX = at.x + (centre == 2 ? 0.37 : 0.0);
            ctrl.centreY = at.y;
            ctrl.RecreateFont();
            QImage shot = widget.grab().toImage();
            QVERIFY(!shot.isNull());
        }
    }
}

void SoundEditingTest::theRubberBandIsGoneAfterTheRelease() {
    window->NewDocument();
    int boxIndex = window->TypeBox()->findText("Box");
    QVERIFY(boxIndex >= 0);
    window->TypeBox()->setCurrentIndex(boxIndex);
    EditWidget& editor = Editor();
    // Ctrl held throughout: the dashed band; Ctrl let go during the drag: the solid band.
    for (Qt::KeyboardModifiers atEnd :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QPoint from(203, 152);
        QPoint to(317, 241);
        SendMouse(editor, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ControlModifier);
        SendMouse(editor, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, Qt::ControlModifier);
        SendMouse(editor, QEvent::MouseMove, to, Qt::LeftButton, atEnd);
        SendMouse(editor, QEvent::MouseButtonRelease, to, Qt::LeftButton, atEnd);
        QImage released = editor.grab().toImage();
        // A new paint from scratch shows no band: what the release left must look the same.
        editor.Ctrl().AttachPage(&Page());
        QImage repainted = editor.grab().toImage();
        QCOMPARE(released, repainted);
    }
    QCOMPARE(Page().components.size(), size_t(1));
}

void SoundEditingTest::shiftDeleteDoesNothingWhileCutIsDisabled() {
    window->NewDocument();
    CComponent* box = Page().AddComponent();
    box->pos = {0, 0, 100, 50};
    box->SetType(library.types.front().get());
    box->selected = 1;
    QVERIFY(!window->Action(ID_EDIT_CUT)->isEnabled());
    Editor().setFocus();
    QTest::keyClick(&Editor(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(Page().components.size(), size_t(1));
    QTest::keyClick(&Editor(), Qt::Key_Delete);
    QCOMPARE(Page().components.size(), size_t(0));
}

void SoundEditingTest::theTypeListDropsDown400PixelsHigh() {
    window->NewDocument();
    QComboBox* box = window->TypeBox();
    QVERIFY(box->count() > 30); // more types than 400 pixels hold
    box->showPopup();
    QWidget* list = box->view()->window();
    QVERIFY(list->isVisible());
    QVERIFY2(list->height() <= 400, QByteArray::number(list->height()));
    QVERIFY(list->height() >= 200);
    box->hidePopup();
}

void SoundEditingTest::aTypedOrientationIsNotAddedToTheList() {
    window->NewDocument();
    CComponent* box = Page().AddComponent();
    box->pos = {0, 0, 100, 50};
    box->SetType(library.types.front().get());
    Editor().Ctrl().hitComponent = box;
    int items = -1;
    auto seen = OnNextDialog([&items](QDialog& dialog) {
        auto* orientation = dialog.findChild<QComboBox*>("1004");
        orientation->lineEdit()->selectAll();
        QTest::keyClicks(orientation->lineEdit(), "180");
        QTest::keyClick(orientation->lineEdit(), Qt::Key_Return);
        items = orientation->count();
        if (dialog.isVisible()) {
            dialog.accept();
        }
    });
    window->RunCommand(ID_PROPERTIES);
    QVERIFY(*seen);
    QCOMPARE(items, 4);
    QCOMPARE(box->orientation, 2);
}

void SoundEditingTest::theWindowMenuListsTheWindowsAndTitlesMarkChanges() {
    window->NewDocument();
    window->NewDocument();
    QMdiArea* area = window->MdiArea();
    QCOMPARE(area->subWindowList().size(), 2);
    QMenu* menu = MenuNamed(*window, "&Window");
    QVERIFY(menu != nullptr);
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    for (QAction* action : menu->actions()) {
        if (action->isCheckable()) {
            listed.append(action->text() + (action->isChecked() ? " (active)" : ""));
        }
    }
    QCOMPARE(listed, QStringList({"&1 Orv1", "&2 Orv2 (active)"}));
    // Choosing an entry brings its window to the front; showing the menu again lists it once.
    for (QAction* action : menu->actions()) {
        if (action->text() == "&1 Orv1") {
            action->trigger();
        }
    }
    QCOMPARE(area->activeSubWindow()->windowTitle(), QString("Orv1[*]"));
    Q_EMIT menu->aboutToShow();
    int entries = 0;
    for (QAction* action : menu->actions()) {
        entries += action->isCheckable() ? 1 : 0;
    }
    QCOMPARE(entries, 2);

    // An edit marks the window of its document as modified; undoing it takes the mark away.
    QMdiSubWindow* frame = area->activeSubWindow();
    QVERIFY(!frame->isWindowModified());
    Drag(Editor(), QPoint(100, 100), QPoint(200, 100));
    QVERIFY(frame->isWindowModified());
    window->RunCommand(ID_EDIT_UNDO);
    QVERIFY(!frame->isWindowModified());
}

void SoundEditingTest::cascadeLeavesWindowsOfAUsableSize() {
    for (int i = 0; i < 4; ++i) {
        window->NewDocument();
    }
    QMdiArea* area = window->MdiArea();
    window->RunCommand(ID_WINDOW_CASCADE);
    QSize room = area->viewport()->size();
    QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* shown : windows) {
        QVERIFY(!shown->isMaximized());
        QVERIFY2(shown->width() >= room.width() * 2 / 3 && shown->height() >= room.height() * 2 / 3,
                 qPrintable(QString("%1x%2 in %3x%4")
                                .arg(shown->width())
                                .arg(shown->height())
                                .arg(room.width())
                                .arg(room.height())));
        QVERIFY(area->viewport()->rect().contains(shown->geometry()));
    }
    // Each lies lower and to the right of the one before.
    QVERIFY(windows[1]->y() > windows[0]->y() && windows[1]->x() > windows[0]->x());
}

int RunSoundEditingTests(int argc, char** argv) {
    SoundEditingTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "soundediting_test.moc"
