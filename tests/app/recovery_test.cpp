// Autosave and recovery in the desktop application: copies of modified documents, what a run
// that did not end cleanly leaves behind, and what the next start does with it.
#include "app/autosave.h"
#include "app/dialogs/recoverydialog.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "apptestsupport.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/recoveryfolder.h"
#include "persist/streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Gives an empty array when the file cannot be opened, so comparisons against expected content
// fail instead of aborting the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serializes the diagram in memory with the same writer the editor uses, giving the exact bytes an
// autosave copy or a saved file should hold.
QByteArray DocumentBytes(CDiagram& diagram) {
    CMemoryOutputStream out;
    WriteDocument(diagram, out);
    return QByteArray(out.GetData(), static_cast<qsizetype>(out.GetLength()));
}

// The recovery files of the folder, without the locks.
QStringList CopiesIn(const QString& folder) {
    // Each recovery slot produces a `.xml` data file and a `.info` file, so one copy shows up here
    // as two entries.
    return QDir(folder).entryList({"*.xml", "*.info"}, QDir::Files, QDir::Name);
}

// Process ids that no running process can hold: above the kernel's limit.
constexpr int kGonePid = 99999901;
// A second dead process id stands for another run, so copies from two different runs can sit side
// by side.
constexpr int kOtherGonePid = 99999902;

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void autosaveCopiesModifiedDocumentsAndLeavesThemAlone();
    void aCopyLeftByADeadRunIsRestoredAndSavesToItsFile();
    void discardRemovesTheCopiesAndLaterKeepsThem();
    void badCopiesAndForeignFilesAreReportedAndKept();
    void anUnwritableFolderTurnsAutosaveOffWithOneMessage();
    void theDialogListsTheDocumentsAndRestoresByDefault();

  private:
    void StartWindow();
    EditWidget& Editor() { return window->ActiveView()->Editor(); }
    // A copy as a run that has gone left it: written under its process id, lock released.
    void LeaveCopy(int pid, const QString& originalPath, const QString& title, bool garbage);

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompts* prompts = nullptr;
    QTemporaryDir folder;
    QString recovery;
};

void RecoveryTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
    // The folder path is read once for the suite; every test uses the same folder and clears it in
    // init.
    recovery = Autosave::FolderPath();
}

// Builds a window with scripted prompts but leaves it unshown and without documents, so tests can
// restart the application under new settings.
void RecoveryTest::StartWindow() {
    window = std::make_unique<MainWindow>(library);
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window->SetPrompts(std::move(scripted));
}

void RecoveryTest::init() {
    // Anything a previous test left behind, such as locks, copies or a blocking file, is removed,
    // so it is neither offered nor reported in this test.
    QDir(recovery).removeRecursively();
    messages = std::make_unique<MessageRecorder>();
    StartWindow();
    window->NewDocument();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void RecoveryTest::cleanup() {
    window.reset();
    messages.reset();
    QSettings().remove("autosave");
}

void RecoveryTest::LeaveCopy(int pid, const QString& originalPath, const QString& title,
                             bool garbage) {
    // The folder object claims the dead process id, so the copies it writes are named as another
    // run's.
    CRecoveryFolder gone(QFile::encodeName(recovery).toStdString(), pid);
    CDiagram diagram(&library);
    // The page name marks the content, so the test can tell a restored copy from a fresh document.
    diagram.pages.front()->name = "left behind";
    int slot = gone.NewSlot();
    QVERIFY(gone.Write(slot, diagram, QFile::encodeName(originalPath).toStdString(),
                       title.toStdString()));
    // The data file is overwritten with truncated XML, so the loader fails on it while the `.info`
    // file stays valid.
    if (garbage) {
        QFile file(QString::fromStdString(gone.DataPath(slot)));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<Document><Page");
    }
    // The object goes without Close: the lock is released but its file stays, as after a crash.
}

void RecoveryTest::autosaveCopiesModifiedDocumentsAndLeavesThemAlone() {
    // Autosave is on by default with a 120 second interval when the settings hold no value.
    QVERIFY(window->Recovery().IsOn());
    QCOMPARE(window->Recovery().IntervalSeconds(), 120);
    COrvDoc& document = *window->ActiveDocument();
    QString path = folder.filePath("own.xml");
    prompts->saveName = path;
    Drag(Editor(), QPoint(100, 100), QPoint(200, 150));
    QVERIFY(window->SaveDocument(document));
    QByteArray saved = ReadAll(path);
    // Nothing to copy while the document is saved.
    window->Recovery().SaveNow();
    QCOMPARE(CopiesIn(recovery), QStringList());

    Drag(Editor(), QPoint(100, 300), QPoint(250, 300));
    window->Recovery().SaveNow();
    QStringList copies = CopiesIn(recovery);
    // One modified document gives one slot: a data file and its `.info`.
    QCOMPARE(copies.size(), 2);
    QString copy = recovery + "/" + copies.filter(".xml").front();
    // Copy names carry the writing run's process id, which is how later runs tell whose copy a
    // file is.
    QVERIFY(copy.contains(QString("orv-%1-").arg(QCoreApplication::applicationPid())));
    // The copy holds the unsaved in-memory diagram, while the document stays modified and the
    // user's saved file stays untouched.
    QCOMPARE(ReadAll(copy), DocumentBytes(document.diagram));
    QVERIFY(document.IsModified());
    QCOMPARE(ReadAll(path), saved);

    // Saving makes the copy needless; the next round removes it.
    QVERIFY(window->SaveDocument(document));
    window->Recovery().SaveNow();
    QCOMPARE(CopiesIn(recovery), QStringList());

    // Closing the document cleanly, even without saving, removes its copy.
    Drag(Editor(), QPoint(300, 100), QPoint(300, 200));
    window->Recovery().SaveNow();
    QCOMPARE(CopiesIn(recovery).size(), 2);
    prompts->answer = UserPrompts::DISCARD;
    QVERIFY(window->CloseDocument(document));
    // Closing a document defers part of its teardown; the deferred deletes are flushed before the
    // folder is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(CopiesIn(recovery), QStringList());
    QVERIFY(messages->Messages().empty());

    // A clean exit removes the copies of documents still open, and the run's lock.
    window->NewDocument();
    Drag(Editor(), QPoint(100, 100), QPoint(200, 150));
    window->Recovery().SaveNow();
    QCOMPARE(CopiesIn(recovery).size(), 2);
    // The answer covers the unsaved-changes question that destroying the window asks for the
    // modified new document.
    prompts->answer = UserPrompts::DISCARD;
    window.reset();
    // Listing every file, locks included, shows that a clean exit leaves the folder empty.
    QCOMPARE(QDir(recovery).entryList(QDir::Files), QStringList());
}

void RecoveryTest::aCopyLeftByADeadRunIsRestoredAndSavesToItsFile() {
    QString original = folder.filePath("lost.xml");
    LeaveCopy(kGonePid, original, "lost.xml", false);
    // A copy whose writer still runs is not offered.
    CRecoveryFolder running(QFile::encodeName(recovery).toStdString(), kOtherGonePid);
    CDiagram other(&library);
    QVERIFY(running.Write(running.NewSlot(), other, "", "Orv7"));

    prompts->recoveryAnswer = UserPrompts::RESTORE;
    window->Recovery().OfferRecovery();
    // All dead copies are offered in one question, and here exactly one is offered.
    QCOMPARE(prompts->recoveryQuestions, 1);
    QCOMPARE(prompts->recoveryOffered.size(), size_t(1));
    QCOMPARE(prompts->recoveryOffered[0].name, QString("lost.xml"));
    QCOMPARE(prompts->recoveryOffered[0].file, original);
    // The copy's save time is checked to be within the last ten minutes and not some default date.
    QVERIFY(prompts->recoveryOffered[0].saved.secsTo(QDateTime::currentDateTime()) < 600);

    COrvDoc* restored = window->ActiveDocument();
    QCOMPARE(restored->title, QString("lost.xml"));
    // The restored document keeps the original file as its path, so a plain save writes there
    // without asking.
    QCOMPARE(restored->path, original);
    QVERIFY(restored->IsModified());
    QCOMPARE(QString::fromStdString(restored->diagram.pages.front()->name), QString("left behind"));
    // The copy now belongs to this run: it is not offered twice, and the other run's stays.
    QStringList copies = CopiesIn(recovery);
    // Restoring takes the dead run's copy over under this run's process id: its old files are gone
    // and a slot of this run holds it.
    QCOMPARE(copies.filter(QString("orv-%1-").arg(kGonePid)), QStringList());
    QCOMPARE(copies.filter(QString("orv-%1-").arg(kOtherGonePid)).size(), 2);
    QCOMPARE(copies.filter(QString("orv-%1-").arg(QCoreApplication::applicationPid())).size(), 2);

    QVERIFY(window->SaveDocument(*restored));
    QVERIFY(!restored->IsModified());
    QCOMPARE(ReadAll(original), DocumentBytes(restored->diagram));
    QVERIFY(messages->Messages().empty());
}

void RecoveryTest::discardRemovesTheCopiesAndLaterKeepsThem() {
    LeaveCopy(kGonePid, "", "Orv3", false);
    LeaveCopy(kOtherGonePid, folder.filePath("b.xml"), "b.xml", false);
    prompts->recoveryAnswer = UserPrompts::LATER;
    window->Recovery().OfferRecovery();
    QCOMPARE(prompts->recoveryOffered.size(), size_t(2));
    // LATER leaves both copies, each with its data and `.info` file, for the next start.
    QCOMPARE(CopiesIn(recovery).size(), 4);
    size_t open = window->Documents().size();

    prompts->recoveryAnswer = UserPrompts::DISCARD_RECOVERY;
    window->Recovery().OfferRecovery();
    QCOMPARE(prompts->recoveryQuestions, 2);
    // DISCARD_RECOVERY removes the copies and the dead runs' leftover locks, and opens no
    // document.
    QCOMPARE(QDir(recovery).entryList(QDir::Files), QStringList());
    QCOMPARE(window->Documents().size(), open);
    // Nothing left: no question at the next start.
    window->Recovery().OfferRecovery();
    // The count is still 2: with nothing left to offer, no question is asked at all.
    QCOMPARE(prompts->recoveryQuestions, 2);
}

void RecoveryTest::badCopiesAndForeignFilesAreReportedAndKept() {
    LeaveCopy(kGonePid, folder.filePath("broken.xml"), "broken.xml", true);
    QFile foreign(recovery + "/notes.txt");
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("mine");
    foreign.close();
    prompts->recoveryAnswer = UserPrompts::RESTORE;
    size_t open = window->Documents().size();
    window->Recovery().OfferRecovery();
    // The broken copy opens no document, even though the answer was RESTORE.
    QCOMPARE(window->Documents().size(), open);
    // The foreign file, the loader's own messages, then where the copy is kept.
    const std::vector<std::string>& said = messages->Messages();
    QVERIFY(said.size() >= 3);
    QVERIFY(QString::fromStdString(said.front()).contains("notes.txt"));
    QVERIFY(QString::fromStdString(said.back()).contains("kept as"));
    // Messages between the first and the last come from the document loader, and none of them may
    // speak of recovery.
    for (size_t i = 1; i + 1 < said.size(); ++i) {
        QVERIFY2(!QString::fromStdString(said[i]).contains("recover"), said[i].c_str());
    }
    // A file that does not belong to autosave is reported but left unchanged.
    QCOMPARE(ReadAll(recovery + "/notes.txt"), QByteArray("mine"));
    // The unreadable copy is moved into a kept subfolder with its bytes as they were.
    QStringList kept = QDir(recovery + "/kept").entryList({"*.xml"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(ReadAll(recovery + "/kept/" + kept.front()), QByteArray("<Document><Page"));
    // Kept aside, it is not offered again.
    messages->Clear();
    window->Recovery().OfferRecovery();
    QCOMPARE(prompts->recoveryQuestions, 1);
    // After the move, only one message comes back and no question is asked, so the kept copy is no
    // longer read as a candidate.
    QCOMPARE(messages->Messages().size(), size_t(1));
}

void RecoveryTest::anUnwritableFolderTurnsAutosaveOffWithOneMessage() {
    // A file where the folder should be.
    window.reset();
    QDir().mkpath(QFileInfo(recovery).path());
    QFile blocker(recovery);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StartWindow();
    window->NewDocument();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Drag(Editor(), QPoint(100, 100), QPoint(200, 150));
    // Two rounds still give one message: the first failure turns autosave off, and the second
    // round writes nothing.
    window->Recovery().SaveNow();
    window->Recovery().SaveNow();
    QVERIFY(!window->Recovery().IsOn());
    QCOMPARE(messages->Messages().size(), size_t(1));
    QVERIFY(QString::fromStdString(messages->Messages()[0]).contains("Autosave is turned off"));
    QVERIFY(window->ActiveDocument()->IsModified());
    // The modified flag is cleared, so destroying the window asks nothing about unsaved changes.
    window->ActiveDocument()->diagram.ClearModified();
    window.reset();
    // The blocking file is removed, so later tests can create the folder again.
    QFile::remove(recovery);

    // The interval comes from the settings; 0 turns autosave off.
    QSettings().setValue("autosave/intervalSeconds", 0);
    // Assigning a new window destroys the previous one first; the interval is read from the
    // settings when the window is built.
    StartWindow();
    QVERIFY(!window->Recovery().IsOn());
    QSettings().setValue("autosave/intervalSeconds", 7);
    StartWindow();
    QCOMPARE(window->Recovery().IntervalSeconds(), 7);
    QVERIFY(window->Recovery().IsOn());
}

void RecoveryTest::theDialogListsTheDocumentsAndRestoresByDefault() {
    QDateTime when = QDateTime::currentDateTime();
    // The second item has no original file, which the dialog shows as "(never saved)".
    std::vector<RecoveryItem> items = {{"plan.xml", "/home/u/plan.xml", when}, {"Orv2", "", when}};
    for (bool restore : {true, false}) {
        RecoveryDialog dialog(window.get(), items);
        QCOMPARE(dialog.List()->topLevelItemCount(), 2);
        QCOMPARE(dialog.List()->topLevelItem(0)->text(0), QString("plan.xml"));
        QCOMPARE(dialog.List()->topLevelItem(0)->text(1), QString("/home/u/plan.xml"));
        QCOMPARE(dialog.List()->topLevelItem(1)->text(1), QString("(never saved)"));
        // The third column shows the save time and must not be empty.
        QVERIFY(!dialog.List()->topLevelItem(1)->text(2).isEmpty());
        // Alt+R and Alt+D are the buttons' mnemonics (the end-to-end test presses them on a real
        // display); Restore is the default button, which Enter presses.
        QCOMPARE(dialog.RestoreButton()->text(), QString("&Restore"));
        QCOMPARE(dialog.DiscardButton()->text(), QString("&Discard"));
        QVERIFY(dialog.RestoreButton()->isDefault());
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (restore) {
            // Return pressed in the list reaches the dialog's default button, so it picks Restore.
            QTest::keyClick(dialog.List(), Qt::Key_Return);
        } else {
            dialog.DiscardButton()->click();
        }
        // The dialog's result code maps straight to the choice: RESTORE for Return, DISCARD for
        // the Discard button.
        QCOMPARE(dialog.result(), int(restore ? RecoveryDialog::RESTORE : RecoveryDialog::DISCARD));
    }
    // Escape leaves the choice for later.
    RecoveryDialog dialog(window.get(), items);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(RecoveryDialog::LATER));
}

// Entry point for an external runner; it returns QTest's status, which is 0 when all recovery
// tests pass.
int RunRecoveryTests(int argc, char** argv) {
    RecoveryTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "recovery_test.moc"
