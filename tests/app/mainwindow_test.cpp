// The desktop application driven as a user would: type box, mouse gestures, files, tabs, menus.
#include "app/commandtable.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "apptestsupport.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so comparing two saves of
// which one is missing fails instead of erroring.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each entry is a command id, 0 for a separator.
QList<int> ToolbarIds(QToolBar* bar) {
    // Each non-separator action carries its command id in data(), so a toolbar compares as a plain
    // list of integers.
    QList<int> ids;
    for (QAction* action : bar->actions()) {
        ids.append(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

// Renders a menu as a user reads it: "-" for a separator, then the text followed by a tab and the
// primary shortcut, for example "&Save\tCtrl+S". Only shortcut() is read, so the second undo key
// is absent from the Edit list.
QStringList MenuTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            texts.append("-");
        } else {
            QString text = action->text();
            if (!action->shortcut().isEmpty()) {
                text += "\t" + action->shortcut().toString();
            }
            texts.append(text);
        }
    }
    return texts;
}

} // namespace

// Unlike the find tests, each test here starts from a new, empty document rather than the demo
// circuit.
class MainWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startupFillsTheTypeBoxInFileOrder();
    void dragOnEmptySpaceDrawsAWireThatOneUndoRemoves();
    void redoFromKeysAndMenuBringsTheWireBack();
    void doubleClickCreatesAComponentOfTheCurrentType();
    void ctrlSWritesTheDocumentAndReopeningGivesTheSameFile();
    void tabsAppearWithASecondPage();
    void pageOrderAndUndoPageDelete();
    void menusAndToolbarsHoldTheCommandsInOrder();
    void aFileThatFailsToLoadOpensNoWindow();
    void anUnwritableSavePathIsReportedAndChangesNothing();
    void closingWithUnsavedChangesAlwaysAsks();
    void pasteOfForeignClipboardTextChangesNothing();
    void copyAndPasteDoubleTheSelection();
    void newWindowShowsTheSameDocument();
    void screenshotWithTheDemo();

  private:
    COrvView& View() { return *window->ActiveView(); }
    EditWidget& Editor() { return View().Editor(); }
    // Follows whichever page the editor shows, so it changes when the current tab changes.
    CPage& Page() { return *Editor().Ctrl().page; }

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
    // Non-owning pointer into the prompts object the window owns; it is valid only between init
    // and cleanup.
    ScriptedPrompts* prompts = nullptr;
    QTemporaryDir folder;
};

// Loaded once for the suite; the tests index its types by position and look up "Box" by name.
void MainWindowTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
    QVERIFY(library.types.size() >= 2);
}

// A new document is created before the window is shown and the type box is filled afterwards.
// Waiting for exposure and activating the window lets key clicks reach its shortcuts.
void MainWindowTest::init() {
    messages = std::make_unique<MessageRecorder>();
    window = std::make_unique<MainWindow>(library);
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window->SetPrompts(std::move(scripted));
    window->NewDocument();
    window->show();
    window->FillTypeBox();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
}

void MainWindowTest::cleanup() {
    window.reset();
    messages.reset();
}

// The box must list the library types one for one in library order, and CurrentComponentType
// follows the box index. In the title, "[*]" is Qt's placeholder for the modified mark.
void MainWindowTest::startupFillsTheTypeBoxInFileOrder() {
    QComboBox* box = window->TypeBox();
    QStringList expected;
    for (const auto& type : library.types) {
        expected.append(QString::fromStdString(type->name));
    }
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) {
        shown.append(box->itemText(i));
    }
    QCOMPARE(shown, expected);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->width(), 170);
    QCOMPARE(window->CurrentComponentType(), library.types[0].get());
    box->setCurrentIndex(2);
    QCOMPARE(window->CurrentComponentType(), library.types[2].get());
    QCOMPARE(window->windowTitle(), QString("Schematic - [Orv1[*]]"));
    QCOMPARE(window->MessagePaneText(), QString("Ready"));
    QVERIFY(messages->Messages().empty());
}

void MainWindowTest::dragOnEmptySpaceDrawsAWireThatOneUndoRemoves() {
    QAction* undo = window->Action(ID_EDIT_UNDO);
    // A fresh document has nothing to undo; a single drag from empty space creates one wire with
    // two vertices.
    QVERIFY(!undo->isEnabled());
    Drag(Editor(), QPoint(100, 100), QPoint(203, 152));
    QCOMPARE(Page().connections.size(), size_t(1));
    QCOMPARE(Page().vertices.size(), size_t(2));
    const CConnection* wire = Page().connections.front();
    // The press point and the release point, both on the grid.
    CPoint start = Editor().Ctrl().ClientToPage({100, 100});
    CPoint end = Editor().Ctrl().ClientToPage({203, 152});
    QCOMPARE(wire->id1->pos, SnapPoint(start, 5));
    QCOMPARE(wire->id2->pos, SnapPoint(end, 5));
    QVERIFY(undo->isEnabled());
    QVERIFY(window->ActiveDocument()->IsModified());
    // One Ctrl+Z removes the wire and both of its vertices, and the undo action turns off again.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Page().connections.size(), size_t(0));
    QCOMPARE(Page().vertices.size(), size_t(0));
    QVERIFY(!undo->isEnabled());
}

void MainWindowTest::redoFromKeysAndMenuBringsTheWireBack() {
    QAction* redo = window->Action(ID_EDIT_REDO);
    // Redo has two keys; shortcuts() lists both, while menus show only the first.
    QCOMPARE(redo->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    QVERIFY(!redo->isEnabled());
    Drag(Editor(), QPoint(100, 100), QPoint(203, 152));
    CPoint end = Page().connections.front()->id2->pos;
    COrvDoc& document = *window->ActiveDocument();
    // Marks this state as saved. Undo then makes the document modified, and redoing back to the
    // saved state clears the flag again.
    document.diagram.ClearModified(); // as a save would
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(redo->isEnabled());
    QVERIFY(document.IsModified());
    // Each of the two keys and the menu entry redoes one step.
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Page().connections.size(), size_t(1));
    QCOMPARE(Page().connections.front()->id2->pos, end);
    QVERIFY(!redo->isEnabled());
    QVERIFY(!document.IsModified());
    // Undo, then redo with the second key; the wire returns.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Page().connections.size(), size_t(1));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // The same again through the menu action instead of a key.
    window->Action(ID_EDIT_REDO)->trigger();
    QCOMPARE(Page().connections.size(), size_t(1));
    // A new drawing forgets the undone one: nothing left to redo.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    Drag(Editor(), QPoint(120, 300), QPoint(220, 300));
    QVERIFY(!redo->isEnabled());
    // Redo belongs to the page shown: another page has none.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(redo->isEnabled());
    window->RunCommand(ID_ADD_PAGE);
    QVERIFY(!redo->isEnabled());
}

void MainWindowTest::doubleClickCreatesAComponentOfTheCurrentType() {
    // findText gives -1 when there is no such entry, so the index is checked before it is used.
    int boxIndex = window->TypeBox()->findText("Box");
    QVERIFY(boxIndex >= 0);
    window->TypeBox()->setCurrentIndex(boxIndex);
    DoubleClick(Editor(), QPoint(300, 200));
    QCOMPARE(Page().components.size(), size_t(1));
    const CComponent* made = Page().components.front();
    // The box index equals the library index because the box is filled in library order.
    QCOMPARE(made->type, library.types[boxIndex].get());
    QVERIFY(made->selected);
    // Centred on the click, on the grid, at the size of the type.
    CPoint click = SnapPoint(Editor().Ctrl().ClientToPage({300, 200}), 5);
    QVERIFY(std::abs((made->pos.left + made->pos.right) / 2 - click.x) <= 5);
    QVERIFY(std::abs((made->pos.top + made->pos.bottom) / 2 - click.y) <= 5);
}

void MainWindowTest::ctrlSWritesTheDocumentAndReopeningGivesTheSameFile() {
    Drag(Editor(), QPoint(100, 100), QPoint(200, 100));
    DoubleClick(Editor(), QPoint(300, 250));
    QString first = folder.filePath("saved.xml");
    prompts->saveName = first;
    // A new document has no file yet: Ctrl+S asks for a name.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(first));
    QVERIFY(!window->ActiveDocument()->IsModified());
    // The title now shows the file name instead of "Orv1", and the file heads the recent list.
    QCOMPARE(window->windowTitle(), QString("Schematic - [saved.xml[*]]"));
    QCOMPARE(window->RecentFiles().value(0), first);

    QVERIFY(window->CloseDocument(*window->ActiveDocument()));
    // Flushes pending deferred deletions so the closed document is really gone before the list is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window->Documents().empty());
    COrvDoc* reopened = window->OpenDocument(first);
    QVERIFY(reopened != nullptr);
    QCOMPARE(Page().connections.size(), size_t(1));
    QCOMPARE(Page().components.size(), size_t(1));
    QString second = folder.filePath("again.xml");
    prompts->saveName = second;
    QVERIFY(window->SaveDocumentAs(*reopened));
    // Byte equality of the original save and the re-save of the reopened file shows that loading
    // and saving change nothing.
    QCOMPARE(ReadAll(second), ReadAll(first));
    QVERIFY(messages->Messages().empty());
}

void MainWindowTest::tabsAppearWithASecondPage() {
    QTabBar& tabs = View().PageTabs();
    // With one page the tab bar is hidden; adding a second page shows it and selects the new tab.
    QVERIFY(tabs.isHidden());
    window->RunCommand(ID_ADD_PAGE);
    QVERIFY(!tabs.isHidden());
    QCOMPARE(tabs.count(), 2);
    QCOMPARE(tabs.currentIndex(), 1);
    QCOMPARE(tabs.tabText(1), QString("Page 2"));
    QCOMPARE(Editor().Ctrl().page, window->ActiveDocument()->diagram.GetPageAt(1));
    // A page without a name shows as "Page n" by its place; its stored name stays empty.
    window->ActiveDocument()->diagram.GetPageAt(0)->name.clear();
    View().OnUpdate();
    QCOMPARE(tabs.tabText(0), QString("Page 1"));
    QVERIFY(window->ActiveDocument()->diagram.GetPageAt(0)->name.empty());
    // Changing the tab moves the editor to that page.
    tabs.setCurrentIndex(0);
    QCOMPARE(Editor().Ctrl().page, window->ActiveDocument()->diagram.GetPageAt(0));
}

void MainWindowTest::pageOrderAndUndoPageDelete() {
    window->RunCommand(ID_ADD_PAGE);
    window->RunCommand(ID_ADD_PAGE);
    CDiagram& diagram = window->ActiveDocument()->diagram;
    CPage* third = diagram.GetPageAt(2);
    // With three pages, the command moves the third page to the front and shows it.
    window->RunCommand(ID_CHANGE_PAGE_ORDER);
    QCOMPARE(diagram.GetPageAt(0), third);
    QCOMPARE(View().PageTabs().currentIndex(), 0);

    QAction* undoDelete = window->Action(ID_UNDO_PAGE_DELETE);
    QVERIFY(!undoDelete->isEnabled());
    // Shows the page at index 1 and deletes it, leaving two tabs and enabling the restore command.
    View().PageTabs().setCurrentIndex(1);
    CPage* deleted = Editor().Ctrl().page;
    window->RunCommand(ID_DELETE_PAGE);
    QCOMPARE(View().PageTabs().count(), 2);
    QVERIFY(undoDelete->isEnabled());
    // Clears the modified flag so the check below shows that restoring the page itself leaves the
    // document unmodified.
    diagram.ClearModified();
    window->RunCommand(ID_UNDO_PAGE_DELETE);
    QCOMPARE(View().PageTabs().count(), 3);
    // The restored page comes back at the end, not at its former index 1, and is shown.
    QCOMPARE(diagram.GetPageAt(2), deleted);
    QCOMPARE(Editor().Ctrl().page, deleted);
    QCOMPARE(View().PageTabs().currentIndex(), 2);
    QVERIFY(!diagram.IsModified());
    QVERIFY(!undoDelete->isEnabled());
}

void MainWindowTest::menusAndToolbarsHoldTheCommandsInOrder() {
    QList<int> mainBar = {57600, 57601, 57603, 0,     57634, 57637, 0,     57664,
                          0,     32793, 32794, 32837, 32788, 32789, 32840, 0,
                          32847, 32848, 32849, 0,     32792, 32816, 32815};
    // The toolbar lists are compared as command ids, with 0 marking a separator.
    QCOMPARE(ToolbarIds(window->MainToolBar()), mainBar);
    QList<int> objectBar = {32785, 32775, 32779, 32780, 32799, 32797,
                            32798, 0,     32776, 57643, 57644};
    QCOMPARE(ToolbarIds(window->ObjectToolBar()), objectBar);
    for (QToolBar* bar : {window->MainToolBar(), window->ObjectToolBar()}) {
        for (QAction* action : bar->actions()) {
            // Every action except ID_OBJECT_TYPE needs an icon, a tooltip and a status tip; the
            // action text names the failing one.
            if (!action->isSeparator() && action->data().toInt() != ID_OBJECT_TYPE) {
                QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
                QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->text()));
                QVERIFY2(!action->statusTip().isEmpty(), qPrintable(action->text()));
            }
        }
    }
    QCOMPARE(window->Action(ID_ZOOM_IN)->statusTip(), QString("Zoom in"));
    QCOMPARE(window->Action(ID_CHECK_PAGE)->toolTip(),
             QString("Check page for missing connection etc"));
    QVERIFY(window->Action(ID_PAN)->isCheckable());
    QCOMPARE(window->Action(ID_EDIT_UNDO)->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));

    QList<QMenu*> menus;
    for (QAction* action : window->menuBar()->actions()) {
        menus.append(action->menu());
    }
    // One menu for each menu-bar entry, five in all while a document is open.
    QCOMPARE(menus.size(), 5);
    QCOMPARE(MenuTexts(menus[0]), QStringList({"&New\tCtrl+N",
                                               "&Open...\tCtrl+O",
                                               "&Close",
                                               "&Save\tCtrl+S",
                                               "Save &As...",
                                               "-",
                                               "Export metafile",
                                               "Export all metafile",
                                               "-",
                                               "Export pdf",
                                               "Export SVG...",
                                               "Export PNG...",
                                               "-",
                                               "Export netlist...",
                                               "Export bill of materials...",
                                               "-",
                                               "&Print...\tCtrl+P",
                                               "Print Pre&view",
                                               "-",
                                               "Recent File",
                                               "-",
                                               "E&xit",
                                               "-"}));
    QCOMPARE(MenuTexts(menus[1]),
             QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                          "Copy as picture\tCtrl+Shift+C", "&Paste\tCtrl+V", "-",
                          "&Find...\tCtrl+F", "Find &Next\tF3"}));
    // With nothing on the new page, Cut is disabled.
    QVERIFY(!window->Action(ID_EDIT_CUT)->isEnabled());
    QCOMPARE(MenuTexts(menus[2]),
             QStringList({"&Toolbar", "&Object Toolbar", "&Status Bar", "-", "Fit page\tCtrl+0",
                          "Fit drawing\tCtrl+Shift+0", "-", "Grid", "Smooth drawing",
                          "Orthogonal wires", "-", "&Library", "&Findings", "&View Toolbar"}));
    QCOMPARE(MenuTexts(menus[3]),
             QStringList({"&New Window", "&Cascade", "&Tile", "&Arrange Icons"}));
    QCOMPARE(MenuTexts(menus[4]), QStringList({"&About Orv"}));

    // Both toolbars show and hide from the View menu.
    menus[2]->actions()[1]->trigger();
    QVERIFY(window->ObjectToolBar()->isHidden());
    menus[2]->actions()[0]->trigger();
    QVERIFY(window->MainToolBar()->isHidden());

    // With no document open the menus shrink to File, View and Help.
    window->ActiveDocument()->diagram.ClearModified();
    window->CloseDocument(*window->ActiveDocument());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList titles;
    for (QAction* action : window->menuBar()->actions()) {
        titles.append(action->text());
    }
    QCOMPARE(titles, QStringList({"&File", "&View", "&Help"}));
    // The File menu also loses every command that needs a document.
    QCOMPARE(
        MenuTexts(window->menuBar()->actions()[0]->menu()),
        QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "Recent File", "-", "E&xit", "-"}));
    // Document commands such as zoom turn off while New stays available; the title loses its
    // document part.
    QVERIFY(!window->Action(ID_ZOOM_IN)->isEnabled());
    QVERIFY(window->Action(ID_FILE_NEW)->isEnabled());
    QCOMPARE(window->windowTitle(), QString("Schematic"));
}

void MainWindowTest::aFileThatFailsToLoadOpensNoWindow() {
    QString broken = folder.filePath("broken.xml");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A truncated XML fragment that cannot load.
    file.write("<Document><Page width=\"2100\"");
    file.close();
    int windows = window->MdiArea()->subWindowList().size();
    QVERIFY(window->OpenDocument(broken) == nullptr);
    // A failed load adds no subwindow and no document and reports a message; the same holds for a
    // file that does not exist.
    QCOMPARE(window->MdiArea()->subWindowList().size(), windows);
    QCOMPARE(window->Documents().size(), size_t(1));
    QVERIFY(!messages->Messages().empty());
    messages->Clear();
    QVERIFY(window->OpenDocument(folder.filePath("missing.xml")) == nullptr);
    QVERIFY(!messages->Messages().empty());
    // Neither failed path enters the recent-file list.
    QVERIFY(window->RecentFiles().isEmpty());
}

void MainWindowTest::anUnwritableSavePathIsReportedAndChangesNothing() {
    Drag(Editor(), QPoint(100, 100), QPoint(200, 100));
    // The parent folder does not exist, so the write fails.
    prompts->saveName = folder.filePath("no-such-folder/out.xml");
    QVERIFY(!window->SaveDocumentAs(*window->ActiveDocument()));
    // Exactly one message; the document stays modified, gets no path, and keeps its title.
    QCOMPARE(messages->Messages().size(), size_t(1));
    QVERIFY(window->ActiveDocument()->IsModified());
    QVERIFY(window->ActiveDocument()->path.isEmpty());
    QCOMPARE(window->windowTitle(), QString("Schematic - [Orv1[*]]"));
}

void MainWindowTest::closingWithUnsavedChangesAlwaysAsks() {
    Drag(Editor(), QPoint(100, 100), QPoint(200, 100));
    // With CANCEL as the answer, closing is refused after one question; saveQuestions counts the
    // questions asked.
    prompts->answer = UserPrompts::CANCEL;
    QVERIFY(!window->close());
    QCOMPARE(prompts->saveQuestions, 1);
    QVERIFY(window->isVisible());
    // Closing the document's only window asks too.
    auto* frame = window->MdiArea()->currentSubWindow();
    // Closing the document's only frame also asks, and the count reaches 2.
    QVERIFY(!frame->close());
    QCOMPARE(prompts->saveQuestions, 2);
    // A second window on the document closes without a question; the last one asks.
    window->RunCommand(ID_WINDOW_NEW);
    // The second frame on the document closes without a question, so the count stays 2.
    QVERIFY(window->MdiArea()->currentSubWindow()->close());
    QCOMPARE(prompts->saveQuestions, 2);
    // Flushes the closed frame's deletion before the final close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // DISCARD lets the window close after a third question.
    prompts->answer = UserPrompts::DISCARD;
    QVERIFY(window->close());
    QCOMPARE(prompts->saveQuestions, 3);
}

void MainWindowTest::pasteOfForeignClipboardTextChangesNothing() {
    Drag(Editor(), QPoint(100, 100), QPoint(200, 100));
    // Each of the four clipboard texts must leave the page as it was, with one wire and no
    // components, and raise at least one message; the text labels a failure.
    for (const char* text : {"", "hello", "<Page><Component type=\"NoSuchType\"", "\xff\xfe<<<"}) {
        messages->Clear();
        // fromLatin1 maps each byte to one character, so every entry reaches the clipboard as some
        // text.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        window->RunCommand(ID_EDIT_PASTE);
        QCOMPARE(Page().connections.size(), size_t(1));
        QCOMPARE(Page().components.size(), size_t(0));
        QVERIFY2(!messages->Messages().empty(), text);
    }
}

void MainWindowTest::copyAndPasteDoubleTheSelection() {
    window->TypeBox()->setCurrentIndex(window->TypeBox()->findText("Box"));
    DoubleClick(Editor(), QPoint(300, 200));
    window->RunCommand(ID_EDIT_COPY);
    // Copy puts text that names the type on the clipboard.
    QVERIFY(QGuiApplication::clipboard()->text().contains("Box"));
    window->RunCommand(ID_EDIT_PASTE);
    // The pasted copy sits at the same position and takes the selection from the original.
    QCOMPARE(Page().components.size(), size_t(2));
    QVERIFY(!Page().components.front()->selected);
    QVERIFY(Page().components.back()->selected);
    QCOMPARE(Page().components.back()->pos, Page().components.front()->pos);
    // One undo removes the paste and leaves the original.
    window->RunCommand(ID_EDIT_UNDO);
    QCOMPARE(Page().components.size(), size_t(1));
    QVERIFY(messages->Messages().empty());
}

void MainWindowTest::newWindowShowsTheSameDocument() {
    COrvDoc* document = window->ActiveDocument();
    window->RunCommand(ID_WINDOW_NEW);
    // A second window adds a view to the same document and keeps it active; its frame title
    // numbers it ":2".
    QCOMPARE(document->views.size(), size_t(2));
    QCOMPARE(window->ActiveDocument(), document);
    QCOMPARE(window->MdiArea()->currentSubWindow()->windowTitle(), QString("Orv1:2[*]"));
    // A page added through one window reaches the tabs of the other.
    window->RunCommand(ID_ADD_PAGE);
    for (COrvView* view : document->views) {
        QCOMPARE(view->PageTabs().count(), 2);
    }
}

void MainWindowTest::screenshotWithTheDemo() {
    QString demo = ORV_SOURCE_DIR "/examples/demo.xml";
    if (!QFile::exists(demo)) {
        QSKIP("examples/demo.xml is not there yet");
    }
    // A fixed size gives the saved picture the same dimensions on each run.
    window->resize(1280, 860);
    QVERIFY(window->OpenDocument(demo) != nullptr);
    // On failure the first recorded message is shown; the conditional avoids calling front() on an
    // empty list.
    QVERIFY2(messages->Messages().empty(),
             messages->Messages().empty() ? "" : messages->Messages().front().c_str());
    // Lets pending paint and layout events run before the grab.
    QCoreApplication::processEvents();
    QImage shot = window->grab().toImage();
    QVERIFY(!shot.isNull());
    // mkpath creates the folder when it is missing, so the save below can succeed.
    QDir().mkpath(ORV_BUILD_DIR "/screenshots");
    QVERIFY(shot.save(ORV_BUILD_DIR "/screenshots/main-window.png"));
    // The page shows white inside its grey surround.
    QImage editor = Editor().grab().toImage();
    QPoint middle(editor.width() / 2, editor.height() / 2);
    // Only checks that the centre pixel differs from the surround colour.
    QVERIFY(editor.pixelColor(middle) != QColor(80, 80, 80));
}

// Called from the shared test main; returns the number of failed tests reported by qExec.
int RunMainWindowTests(int argc, char** argv) {
    MainWindowTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "mainwindow_test.moc"
