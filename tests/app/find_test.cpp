// Edit > Find and the circuit exports of the File menu, driven as a user would.
#include "app/commandtable.h"
#include "app/dialogs/finddialog.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "apptestsupport.h"
#include "editor/orvctrl.h"
#include "model/component.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Adjacent string literals join at compile time, so this is the source directory followed by the
// example's path; init opens this file before every test.
const QString demo = ORV_SOURCE_DIR "/examples/demo.xml";

// Returns the whole file, or an empty array when it cannot be opened, so a missing export fails
// the startsWith checks instead of stopping the test with an error.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Linear search for the first component whose outerText equals title exactly. With duplicate
// titles the earlier one in list order wins, and nullptr comes back when none match, which every
// caller checks with QVERIFY before use.
CComponent* FindByTitle(CPage& page, const std::string& title) {
    for (CComponent* component : page.components) {
        if (component->outerText == title) {
            return component;
        }
    }
    return nullptr;
}

} // namespace

// Each test gets a fresh MainWindow with the demo circuit open (init) and loses it in cleanup,
// while the component library is loaded once in initTestCase for the whole suite.
class FindTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ctrlFFindsAPinTextOnAnotherPageAndShowsIt();
    void f3StepsThroughTheMatchesAndStartsOver();
    void aMatchWhoseObjectIsGoneIsReported();
    void exportsOfTheFileMenuFollowTheChosenFile();

  private:
    // Both accessors dereference the active view unchecked, so they are only valid while a
    // document is open, which init guarantees.
    COrvView& View() { return *window->ActiveView(); }
    COrvCtrl& Ctrl() { return View().Editor().Ctrl(); }
    // Types the text into the dialog and presses Enter.
    void Search(const QString& text);
    // Only valid once the find window exists; each test opens it with Ctrl+F or ID_FIND before
    // calling this.
    QTreeView* Results() { return window->FindWindow()->Results(); }

    // Handed to every MainWindow in init, so it has to outlive each window; cleanup resets the
    // window while the library stays loaded.
    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
    // Non-owning pointer into the prompts object that the window owns after SetPrompts; it dangles
    // once window is reset and is set again in init for every test.
    ScriptedPrompts* prompts = nullptr;
    // One folder for the whole suite, so export files written by one test can still be there in
    // the next.
    QTemporaryDir folder;
};

void FindTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
}

// The recorder is created before the window and the prompts are installed before the demo opens.
// Waiting for exposure and activating the window lets later key clicks reach its shortcuts, and
// processEvents lets pending updates settle before positions are read.
void FindTest::init() {
    messages = std::make_unique<MessageRecorder>();
    window = std::make_unique<MainWindow>(library);
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window->SetPrompts(std::move(scripted));
    window->FillTypeBox();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->OpenDocument(demo) != nullptr);
    window->activateWindow();
    QCoreApplication::processEvents();
}

// Teardown in reverse order of init, so the recorder outlives the window.
void FindTest::cleanup() {
    window.reset();
    messages.reset();
}

// Clearing first makes each call a new search rather than text appended to the previous one. A
// failing QVERIFY here returns only from this helper, so the calling test carries on and fails at
// its next check.
void FindTest::Search(const QString& text) {
    auto* input = window->FindWindow()->findChild<QLineEdit*>("findText");
    QVERIFY(input != nullptr);
    input->clear();
    QTest::keyClicks(input, text);
    QTest::keyClick(input, Qt::Key_Return);
}

void FindTest::ctrlFFindsAPinTextOnAnotherPageAndShowsIt() {
    // Checks the binding first, then that the key really opens and shows the dialog.
    QCOMPARE(window->Action(ID_FIND)->shortcut(), QKeySequence("Ctrl+F"));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(window->FindWindow() != nullptr);
    QVERIFY(window->FindWindow()->isVisible());

    // Upper case finds the lower-case pin text "gain" of the block diagram.
    Search("GAIN");
    // Per the compared values, column 0 holds the page name, column 1 the matched text and column
    // 2 where it sits.
    QAbstractItemModel* model = Results()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString("Block diagram"));
    QCOMPARE(model->data(model->index(0, 1)).toString(), QString("gain"));
    QCOMPARE(model->data(model->index(0, 2)).toString(), QString("pin 3 inner text"));
    // Searching alone does not move the editor: the first page is still shown.
    QCOMPARE(Ctrl().page, window->ActiveDocument()->diagram.GetPageAt(0));

    // Choosing a result row is what navigates: the editor switches to page 1, its tab follows, and
    // the owning component plus the matching pin get selected.
    Results()->setCurrentIndex(model->index(0, 0));
    CPage* shown = Ctrl().page;
    QCOMPARE(shown, window->ActiveDocument()->diagram.GetPageAt(1));
    QCOMPARE(View().PageTabs().currentIndex(), 1);
    CComponent* stage = FindByTitle(*shown, "Stage 1");
    QVERIFY(stage != nullptr);
    CConnectionPoint* gain = nullptr;
    for (CConnectionPoint* pin : stage->pins) {
        // A pin's flag must be 1 for the "gain" pin and 0 for every other; the loop also keeps the
        // matching pin for the centring check below.
        QCOMPARE(pin->selected, pin->innerText == "gain" ? 1 : 0);
        gain = pin->innerText == "gain" ? pin : gain;
    }
    QVERIFY(gain != nullptr);
    QCOMPARE(stage->selected, 1);
    // Nothing else is selected, and the pin stands in the middle of the view.
    int selected = 0;
    for (CComponent* component : shown->components) {
        selected += component->selected;
    }
    QCOMPARE(selected, 1);
    // One pixel of tolerance covers integer halving of the client size; for example a right edge
    // of 801 gives 400 while the true middle is 400.5.
    CPoint middle = Ctrl().PageToClient(gain->GetAbsPos());
    QVERIFY(std::abs(middle.x - Ctrl().clientRect.right / 2) <= 1);
    QVERIFY(std::abs(middle.y - Ctrl().clientRect.bottom / 2) <= 1);
}

void FindTest::f3StepsThroughTheMatchesAndStartsOver() {
    window->RunCommand(ID_FIND);
    // "22" occurs in two titles on the first page, C1 2200u and R3 22k, giving two rows.
    Search("22");
    QCOMPARE(Results()->model()->rowCount(), 2);
    CPage& amplifier = *window->ActiveDocument()->diagram.GetPageAt(0);
    CComponent* c1 = FindByTitle(amplifier, "C1 2200u");
    CComponent* r3 = FindByTitle(amplifier, "R3 22k");
    QVERIFY(c1 != nullptr && r3 != nullptr);
    QCOMPARE(window->Action(ID_FIND_NEXT)->shortcut(), QKeySequence("F3"));
    // F3 is a main-window shortcut, so focus has to come back from the dialog first.
    window->activateWindow();
    // Three presses over two matches: the third wraps round to the first match again.
    for (CComponent* expected : {c1, r3, c1}) {
        QTest::keyClick(window.get(), Qt::Key_F3);
        QCOMPARE(expected->selected, 1);
        QCOMPARE((expected == c1 ? r3 : c1)->selected, 0);
        // The expected centre is the midpoint of the component's left and right edges, computed in
        // double so that an odd width keeps its half.
        QCOMPARE(Ctrl().centreX, double(expected->pos.left + expected->pos.right) / 2);
    }
    // After the wrap, both the status text and the current row point at the first match.
    QCOMPARE(window->FindWindow()->Status(), QString("Match 1 of 2"));
    QCOMPARE(Results()->currentIndex().row(), 0);
}

void FindTest::aMatchWhoseObjectIsGoneIsReported() {
    window->RunCommand(ID_FIND);
    Search("ls1");
    QCOMPARE(Results()->model()->rowCount(), 1);
    CPage& amplifier = *Ctrl().page;
    CComponent* speaker = FindByTitle(amplifier, "LS1 8 ohm");
    QVERIFY(speaker != nullptr);
    // Only the speaker is selected, so the delete command removes just that component.
    amplifier.ClearSelection();
    speaker->selected = 1;
    window->RunCommand(ID_DELETE_SELECTION);
    QVERIFY(FindByTitle(amplifier, "LS1 8 ohm") == nullptr);

    // The row still refers to the deleted component. Choosing it must yield the status message and
    // select nothing on the page.
    Results()->setCurrentIndex(Results()->model()->index(0, 0));
    QCOMPARE(window->FindWindow()->Status(),
             QString("That text has changed or gone since the search: find again"));
    for (CComponent* component : amplifier.components) {
        QCOMPARE(component->selected, 0);
    }
    // Searching again finds nothing, and says so.
    Search("ls1");
    QCOMPARE(Results()->model()->rowCount(), 0);
    QCOMPARE(window->FindWindow()->Status(), QString("No text holds \"ls1\""));
}

void FindTest::exportsOfTheFileMenuFollowTheChosenFile() {
    // The same command is run three times; the extension of the chosen name decides the format,
    // checked by the first line of each file.
    prompts->saveName = folder.filePath("demo.cir");
    window->RunCommand(ID_EXPORT_NETLIST);
    QVERIFY(prompts->saveFilter.contains("SPICE netlist (*.cir *.sp)"));
    QVERIFY(ReadAll(prompts->saveName).startsWith("* Orv demo\n"));
    prompts->saveName = folder.filePath("demo.net");
    window->RunCommand(ID_EXPORT_NETLIST);
    QVERIFY(ReadAll(prompts->saveName).startsWith("(export (version \"E\")"));
    prompts->saveName = folder.filePath("demo.txt");
    window->RunCommand(ID_EXPORT_NETLIST);
    QVERIFY(ReadAll(prompts->saveName).startsWith("N001 J1.1 F1.1\n"));
    // None of the three exports raised a message, so the later count of one comes from the bill of
    // materials alone.
    QVERIFY(messages->Messages().empty());

    // A duplicate reference: the file is written and the problem shown.
    CComponent* r2 = FindByTitle(*Ctrl().page, "R2 100k");
    QVERIFY(r2 != nullptr);
    // Giving R2 the title of R1 produces the duplicate. The checked row lists 100k with quantity 1
    // under R1, while the message counts two components with that reference.
    r2->outerText = "R1 100k";
    prompts->saveName = folder.filePath("demo.csv");
    window->RunCommand(ID_EXPORT_BOM);
    // The bill of materials uses CRLF line ends and opens with a header row.
    QVERIFY(ReadAll(prompts->saveName).startsWith("Type,Value,Quantity,References\r\n"));
    QVERIFY(ReadAll(prompts->saveName).contains("Resistor,100k,1,R1\r\n"));
    QCOMPARE(messages->Messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(messages->Messages().front()),
             QString("The bill of materials was written, but the circuit is ambiguous:\n"
                     "Duplicate reference R1 (2 components) on page \"Amplifier\"\n"));
}

// Called from the shared test main; returns the number of failed tests reported by qExec.
int RunFindTests(int argc, char** argv) {
    FindTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "find_test.moc"
