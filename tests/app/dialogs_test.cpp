// The property dialogs, the connection list editor, the export commands and printing, driven
// through the main window with the dialogs answered from inside their event loops.
#include "app/commandtable.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "apptestsupport.h"
#include "editor/connectionlisteditor.h"
#include "editor/orvctrl.h"
#include "model/component.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const char* const kDemo = ORV_SOURCE_DIR "/examples/demo.xml";

// An unreadable file yields an empty array, so callers check for non-empty output before comparing
// two files byte for byte.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Dialog controls carry their numeric control id as object name. A missing control, or one of
// another widget type, gives nullptr.
template <typename Widget>
Widget* Field(QDialog& dialog, int controlId) {
    return dialog.findChild<Widget*>(QString::number(controlId));
}

// Screenshots go to the build folder; they are only written, never compared.
void SaveScreenshot(QWidget& widget, const char* name) {
    QDir().mkpath(ORV_BUILD_DIR "/screenshots");
    widget.grab().save(QString(ORV_BUILD_DIR "/screenshots/") + name + ".png");
}

// Presses OK; true when the dialog closed.
bool PressOk(QDialog& dialog) {
    dialog.accept();
    return !dialog.isVisible();
}

// Asks pdfinfo for the page count. It returns -1 when pdfinfo does not finish within 30 seconds or
// prints no "Pages:" line; the six characters of that label are skipped before the number is read.
int PdfPageCount(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(30000)) {
        return -1;
    }
    for (const QByteArray& line : info.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:")) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// Runs the command-line tool from the build folder, waits for it and returns its exit code.
int RunCli(const QStringList& arguments) {
    return QProcess::execute(ORV_BUILD_DIR "/orv-cli", arguments);
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void componentDialogShowsAndAppliesOneUndoStep();
    void componentDialogRefusalsKeepItOpenAndChangeNothing();
    void escapeAndTheCloseBoxCancel();
    void pinDialogAppliesOneUndoStep();
    void pageDialogIntegerFieldsAndModifiedMark();
    void documentDialogSizesFontLabelAndModifiedMark();
    void connectionListEditorRollsBackAWrongLine();
    void connectionListEditorPlacesItsControlsByLayout();
    void exportsMatchTheCommandLine();
    void exportFailuresAreReportedAndLeaveNoFile();
    void printingGivesOnePagePerDiagramPage();

  private:
    COrvView& View() { return *window->ActiveView(); }
    EditWidget& Editor() { return View().Editor(); }
    COrvCtrl& Ctrl() { return Editor().Ctrl(); }
    CPage& Page() { return *Ctrl().page; }
    COrvDoc& Document() { return *window->ActiveDocument(); }

    CComponentLibrary library;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompts* prompts = nullptr;
    std::unique_ptr<QTemporaryDir> folder;
};

void DialogsTest::initTestCase() {
    QVERIFY(library.Load(ORV_BUILD_DIR "/components.lib"));
}

// The window owns the scripted prompts; the raw pointer kept beside it lets tests set answers and
// read what was asked. Every test starts from the demo document with no message recorded.
void DialogsTest::init() {
    messages = std::make_unique<MessageRecorder>();
    folder = std::make_unique<QTemporaryDir>();
    window = std::make_unique<MainWindow>(library);
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window->SetPrompts(std::move(scripted));
    window->FillTypeBox();
    window->resize(1100, 760);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->OpenDocument(kDemo) != nullptr);
    QVERIFY(!Page().components.empty());
    QVERIFY(messages->Messages().empty());
}

void DialogsTest::cleanup() {
    window.reset();
    folder.reset();
    messages.reset();
}

void DialogsTest::componentDialogShowsAndAppliesOneUndoStep() {
    CComponent* component = Page().components.front();
    // Setting hitComponent picks the object that ID_PROPERTIES opens. The dialog is handled by the
    // callback inside its own event loop.
    Ctrl().hitComponent = component;
    std::string oldTitle = component->outerText;
    int steps = Page().journal.StepCount();
    QString caption;
    QString shownTitle;
    QString shownOrientation;
    // Controls 1001, 1004, 1008 and 1019 are the title, orientation, title side and no-title box.
    // The "180" typed must come back as orientation 2, and the shown 0° as 0.
    auto seen = OnNextDialog([&](QDialog& dialog) {
        SaveScreenshot(dialog, "component-properties");
        caption = dialog.windowTitle();
        shownTitle = Field<QLineEdit>(dialog, 1001)->text();
        shownOrientation = Field<QComboBox>(dialog, 1004)->currentText();
        Field<QLineEdit>(dialog, 1001)->setText("U7");
        Field<QComboBox>(dialog, 1004)->setEditText("180");
        Field<QComboBox>(dialog, 1008)->setCurrentText("bottom");
        Field<QCheckBox>(dialog, 1019)->setChecked(true);
        QVERIFY(PressOk(dialog));
    });
    window->RunCommand(ID_PROPERTIES);
    // seen fails the test when no dialog opened, which would otherwise leave every captured string
    // empty.
    QVERIFY(*seen);
    QCOMPARE(caption, QString("Component properties (%1)").arg(component->type->name.c_str()));
    QCOMPARE(shownTitle, QString::fromLatin1(oldTitle.c_str()));
    QCOMPARE(shownOrientation, QString("0°"));
    QCOMPARE(component->outerText, std::string("U7"));
    QCOMPARE(component->orientation, 2);
    QCOMPARE(component->title_side, SIDE_BOTTOM);
    QVERIFY(component->NoTitle);
    // All four changes count as one journal step, undone together by one ID_EDIT_UNDO.
    QCOMPARE(Page().journal.StepCount(), steps + 1);
    QVERIFY(Document().IsModified());
    window->RunCommand(ID_EDIT_UNDO);
    QCOMPARE(component->outerText, oldTitle);
    QCOMPARE(component->orientation, 0);
    QVERIFY(messages->Messages().empty());
}

void DialogsTest::componentDialogRefusalsKeepItOpenAndChangeNothing() {
    struct Case {
        int control;
        QString typed;
    };
    const Case cases[] = {
        {1004, "400"},        // beyond a whole turn
        {1004, "quarter"},    // no number at all
        {1001, "say \"hi\""}, // a quote the file cannot carry
        {1000, "a\"b"},
    };
    CComponent* component = Page().components.front();
    std::string oldTitle = component->outerText;
    for (const Case& c : cases) {
        Ctrl().hitComponent = component;
        messages->Clear();
        int steps = Page().journal.StepCount();
        bool keptOpen = false;
        bool fieldHasFocus = false;
        // Each typed text must be refused. The dialog stays open, the refused control or a child
        // of it gets the focus, exactly one message is shown, and neither the journal nor the
        // component changes.
        OnNextDialog([&](QDialog& dialog) {
            // Field returns nullptr for a line edit asked for as a combo box, and that choice
            // picks the setter.
            if (auto* box = Field<QComboBox>(dialog, c.control)) {
                box->setEditText(c.typed);
            } else {
                Field<QLineEdit>(dialog, c.control)->setText(c.typed);
            }
            // Activating the dialog makes its focus widget meaningful for the check below.
            dialog.activateWindow();
            keptOpen = !PressOk(dialog);
            fieldHasFocus = Field<QWidget>(dialog, c.control)->hasFocus() ||
                            Field<QWidget>(dialog, c.control)->isAncestorOf(dialog.focusWidget());
        });
        window->RunCommand(ID_PROPERTIES);
        QVERIFY2(keptOpen, qPrintable(c.typed));
        QVERIFY2(fieldHasFocus, qPrintable(c.typed));
        QCOMPARE(messages->Messages().size(), size_t(1));
        QCOMPARE(Page().journal.StepCount(), steps);
        QCOMPARE(component->outerText, oldTitle);
        QCOMPARE(component->orientation, 0);
    }
}

void DialogsTest::escapeAndTheCloseBoxCancel() {
    CComponent* component = Page().components.front();
    std::string oldTitle = component->outerText;
    int steps = Page().journal.StepCount();
    // The first pass cancels with Escape, the second with the close box. Both must discard the
    // typed title and add no journal step.
    for (bool escape : {true, false}) {
        Ctrl().hitComponent = component;
        OnNextDialog([&](QDialog& dialog) {
            Field<QLineEdit>(dialog, 1001)->setText("changed");
            if (escape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        window->RunCommand(ID_PROPERTIES);
        QCOMPARE(component->outerText, oldTitle);
        QCOMPARE(Page().journal.StepCount(), steps);
    }
    // The same for a dialog that is not journalled.
    std::string oldName = Page().name;
    OnNextDialog([&](QDialog& dialog) {
        Field<QLineEdit>(dialog, 1011)->setText("renamed");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    window->RunCommand(ID_PAGE_PROPERTIES);
    QCOMPARE(Page().name, oldName);
    // A cancelled page dialog changes nothing, so the document must not be marked modified.
    QVERIFY(!Document().IsModified());
}

void DialogsTest::pinDialogAppliesOneUndoStep() {
    CComponent* component = Page().components.front();
    QVERIFY(!component->pins.empty());
    CConnectionPoint* pin = component->pins.front();
    // hitComponent is cleared, so hitPoint, the pin, is the object whose properties open.
    Ctrl().hitComponent = nullptr;
    Ctrl().hitPoint = pin;
    int steps = Page().journal.StepCount();
    QString caption;
    auto seen = OnNextDialog([&](QDialog& dialog) {
        SaveScreenshot(dialog, "pin-properties");
        caption = dialog.windowTitle();
        Field<QLineEdit>(dialog, 1000)->setText("in");
        Field<QLineEdit>(dialog, 1001)->setText("out");
        QVERIFY(PressOk(dialog));
    });
    window->RunCommand(ID_PROPERTIES);
    QVERIFY(*seen);
    QCOMPARE(caption, QString("Connection Point properties"));
    QCOMPARE(pin->innerText, std::string("in"));
    QCOMPARE(pin->outerText, std::string("out"));
    QCOMPARE(Page().journal.StepCount(), steps + 1);
    window->RunCommand(ID_EDIT_UNDO);
    // The demo's pin starts with an empty outer text, which undo restores.
    QCOMPARE(pin->outerText, std::string(""));
}

void DialogsTest::pageDialogIntegerFieldsAndModifiedMark() {
    QString shownName;
    QString shownWidth;
    bool refusedOpen = false;
    QString selected;
    QStringList shownMessages;
    // The page dialog fields are 1011 name, 1012 height and 1013 width. "wide" must be refused
    // with one integer message, with the dialog kept open and the bad text selected for retyping.
    // The test then expects 50 typed as width to be stored as 100, and 0 as height 0.
    OnNextDialog([&](QDialog& dialog) {
        SaveScreenshot(dialog, "page-properties");
        shownName = Field<QLineEdit>(dialog, 1011)->text();
        shownWidth = Field<QLineEdit>(dialog, 1013)->text();
        Field<QLineEdit>(dialog, 1011)->setText("Power");
        Field<QLineEdit>(dialog, 1013)->setText("wide");
        dialog.activateWindow();
        refusedOpen = !PressOk(dialog);
        selected = Field<QLineEdit>(dialog, 1013)->selectedText();
        for (const std::string& text : messages->Messages()) {
            shownMessages.append(text.c_str());
        }
        Field<QLineEdit>(dialog, 1013)->setText("50");
        Field<QLineEdit>(dialog, 1012)->setText("0");
        QVERIFY(PressOk(dialog));
    });
    window->RunCommand(ID_PAGE_PROPERTIES);
    QCOMPARE(shownName, QString("Amplifier"));
    QCOMPARE(shownWidth, QString("0"));
    QVERIFY(refusedOpen);
    QCOMPARE(selected, QString("wide"));
    QCOMPARE(shownMessages, QStringList{"Please enter an integer."});
    QCOMPARE(Page().name, std::string("Power"));
    QCOMPARE(Page().width, 100);
    QCOMPARE(Page().height, 0);
    QVERIFY(Document().IsModified());
}

void DialogsTest::documentDialogSizesFontLabelAndModifiedMark() {
    QString label;
    int dpi = 0;
    // Fields 1014, 1015 and 1016 hold the name, width and height. The test expects a typed width
    // of 0 to leave 100, and " 900 " to be read as 900 after trimming.
    OnNextDialog([&](QDialog& dialog) {
        SaveScreenshot(dialog, "document-properties");
        label = Field<QLabel>(dialog, 1023)->text();
        dpi = dialog.logicalDpiY();
        QCOMPARE(Field<QLineEdit>(dialog, 1014)->text(), QString("Orv demo"));
        Field<QLineEdit>(dialog, 1014)->setText("Renamed");
        Field<QLineEdit>(dialog, 1015)->setText("0");
        Field<QLineEdit>(dialog, 1016)->setText(" 900 ");
        QVERIFY(PressOk(dialog));
    });
    window->RunCommand(ID_DOCUMENT_PROPERTIES);
    // The label's number is 10 * 72 / dpi in integer arithmetic: 720 / 96 gives 7 at 96 DPI.
    QCOMPARE(label, QString("10pt (Arial %1)").arg(10 * 72 / dpi));
    CDiagram& diagram = Document().diagram;
    QCOMPARE(diagram.name, std::string("Renamed"));
    QCOMPARE(diagram.width, 100);
    QCOMPARE(diagram.height, 900);
    QVERIFY(Document().IsModified());
}

void DialogsTest::connectionListEditorRollsBackAWrongLine() {
    CComponent* first = Page().components.front();
    std::string oldTitle = first->outerText;
    int steps = Page().journal.StepCount();
    QString shownAfterRefusal;
    bool keptOpen = false;
    auto seen = OnNextDialog([&](QDialog& dialog) {
        // Control 1010 holds the whole connection list, where a component line reads ["" "title"
        // id].
        auto* text = Field<QPlainTextEdit>(dialog, 1010);
        QString edited = text->toPlainText();
        QString line = QString("[\"\" \"%1\" %2]").arg(oldTitle.c_str()).arg(first->id);
        QVERIFY(edited.contains(line));
        edited.replace(line, QString("[\"\" \"U2\" %1]").arg(first->id));
        // A component line without its id, after the changed one.
        text->setPlainText(edited + "[\"x\" \"y\"] #R\n");
        // The first press carries a line without an id and must be refused with "err6", keeping
        // the typed text. The second press, without that line, applies the new title.
        keptOpen = !PressOk(dialog);
        shownAfterRefusal = text->toPlainText();
        text->setPlainText(edited);
        QVERIFY(PressOk(dialog));
    });
    // The rollback is seen from inside: check the page between the two presses.
    window->RunCommand(ID_EDIT_CONNECTIONS);
    QVERIFY(*seen);
    QVERIFY(keptOpen);
    QVERIFY(shownAfterRefusal.endsWith("[\"x\" \"y\"] #R\n"));
    QCOMPARE(messages->Messages(), std::vector<std::string>{"err6"});
    QCOMPARE(first->outerText, std::string("U2"));
    // Both presses together add one journal step, and one undo restores the old title.
    QCOMPARE(Page().journal.StepCount(), steps + 1);
    window->RunCommand(ID_EDIT_UNDO);
    QCOMPARE(first->outerText, oldTitle);
}

void DialogsTest::connectionListEditorPlacesItsControlsByLayout() {
    CComponent* first = Page().components.front();
    std::string oldTitle = first->outerText;
    std::string titleAfterRefusal;
    QFont font;
    QRect box;
    QRect ok;
    QRect cancel;
    QSize client;
    OnNextDialog([&](QDialog& dialog) {
        // Resizing and processing events lets the layout place the controls for the 800 by 500
        // size before they are measured.
        dialog.resize(800, 500);
        QCoreApplication::processEvents();
        SaveScreenshot(dialog, "edit-connections");
        auto* text = Field<QPlainTextEdit>(dialog, 1010);
        font = text->font();
        box = text->geometry();
        client = dialog.size();
        // Every push button not labelled OK is taken as Cancel.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            (button->text() == "OK" ? ok : cancel) = button->geometry();
        }
        // A wrong line rolls back the lines before it at once.
        text->setPlainText(QString("[\"\" \"Z9\" %1]\n\"a\"\n").arg(first->id));
        QVERIFY(!PressOk(dialog));
        titleAfterRefusal = first->outerText;
    });
    window->RunCommand(ID_EDIT_CONNECTIONS);
    // The bare "a" line is refused with "err3", and the Z9 title given on the line before it is
    // rolled back while the dialog is still open.
    QCOMPARE(titleAfterRefusal, oldTitle);
    QCOMPARE(messages->Messages(), std::vector<std::string>{"err3"});
    // The list uses a 15-point fixed-pitch font and fills the dialog's width and all but 50 pixels
    // of its height. Its buttons sit where Layout computes for this size, with OK 30 pixels from
    // the right edge.
    QCOMPARE(font.pointSize(), 15);
    QVERIFY(QFontInfo(font).fixedPitch());
    CConnectionListEditor::LayoutResult placed =
        CConnectionListEditor::Layout(client.width(), client.height(), ok.width(), ok.height());
    QCOMPARE(box, QRect(0, 0, client.width(), client.height() - 50));
    QCOMPARE(ok.topLeft(), QPoint(placed.ok.x, placed.ok.y));
    QCOMPARE(cancel.topLeft(), QPoint(placed.cancel.x, placed.cancel.y));
    QCOMPARE(ok.x(), client.width() - ok.width() - 30);
}

void DialogsTest::exportsMatchTheCommandLine() {
    QString dir = folder->path();
    QVERIFY(QFile::exists(ORV_BUILD_DIR "/orv-cli"));
    // One page as a metafile, the proposed name taken from the document's title.
    prompts->saveName = dir + "/page.emf";
    window->RunCommand(ID_EXPORT_METAFILE);
    QCOMPARE(prompts->proposedName, QString("demo.emf"));
    QVERIFY(prompts->saveFilter.startsWith("Metafile (*.emf)"));
    QCOMPARE(RunCli({"export-emf", kDemo, "--page", "1", dir + "/cli.emf"}), 0);
    QVERIFY(!ReadAll(dir + "/cli.emf").isEmpty());
    QCOMPARE(ReadAll(dir + "/page.emf"), ReadAll(dir + "/cli.emf"));

    prompts->saveName = dir + "/doc.pdf";
    window->RunCommand(ID_EXPORT_PDF);
    QCOMPARE(prompts->proposedName, QString("demo.pdf"));
    QVERIFY(prompts->saveFilter.startsWith("Pdf (*.pdf)"));
    QCOMPARE(RunCli({"export-pdf", kDemo, dir + "/cli.pdf"}), 0);
    QVERIFY(!ReadAll(dir + "/cli.pdf").isEmpty());
    QCOMPARE(ReadAll(dir + "/doc.pdf"), ReadAll(dir + "/cli.pdf"));

    // Every page into a folder given without a trailing separator; the next chooser starts
    // there.
    QDir(dir).mkdir("app");
    QDir(dir).mkdir("cli");
    // Removing the remembered folder makes the first chooser start empty. After the export the
    // chosen folder is stored and offered the next time.
    QSettings().remove("user/emffolder");
    prompts->folder = dir + "/app";
    window->RunCommand(ID_EXPORT_ALL_METAFILE);
    QCOMPARE(prompts->folderStart, QString());
    QCOMPARE(QSettings().value("user/emffolder").toString(), dir + "/app");
    // The CLI gets the folder with a trailing separator and the app gets it without. Both must
    // produce the same names, one file per diagram page, with equal contents.
    QCOMPARE(RunCli({"export-emf", kDemo, "--all", dir + "/cli/"}), 0);
    QStringList made = QDir(dir + "/app").entryList(QDir::Files);
    QCOMPARE(made, QDir(dir + "/cli").entryList(QDir::Files));
    QCOMPARE(made.size(), static_cast<int>(Document().diagram.pages.size()));
    for (const QString& name : made) {
        QCOMPARE(ReadAll(dir + "/app/" + name), ReadAll(dir + "/cli/" + name));
    }
    // An empty folder answer cancels this second export, which only records where its chooser
    // started.
    prompts->folder.clear();
    window->RunCommand(ID_EXPORT_ALL_METAFILE);
    QCOMPARE(prompts->folderStart, dir + "/app");
    QVERIFY(messages->Messages().empty());
}

void DialogsTest::exportFailuresAreReportedAndLeaveNoFile() {
    // The folder does not exist, so each export fails when creating its file.
    QString missing = folder->path() + "/missing";
    prompts->saveName = missing + "/page.emf";
    window->RunCommand(ID_EXPORT_METAFILE);
    prompts->saveName = missing + "/doc.pdf";
    window->RunCommand(ID_EXPORT_PDF);
    prompts->folder = missing;
    window->RunCommand(ID_EXPORT_ALL_METAFILE);
    // The all-pages export stops at the demo's first page, named Amplifier, so only that file is
    // reported.
    std::string firstPage = (missing + "/Amplifier.emf").toStdString();
    std::string why = ": no file can be created in the folder " + missing.toStdString() +
                      ": No such file or directory";
    QCOMPARE(messages->Messages(),
             (std::vector<std::string>{
                 "Unable to create the file " + (missing + "/page.emf").toStdString() + why,
                 "Unable to create the file " + (missing + "/doc.pdf").toStdString() + why,
                 "Error , cannot open " + firstPage + why}));
    // A failed export must not create the missing folder.
    QVERIFY(!QDir(missing).exists());
    // Cancelling the dialogs does nothing.
    messages->Clear();
    // Empty answers cancel each dialog: no message is shown and no file is made.
    prompts->saveName.clear();
    prompts->folder.clear();
    window->RunCommand(ID_EXPORT_PDF);
    window->RunCommand(ID_EXPORT_METAFILE);
    window->RunCommand(ID_EXPORT_ALL_METAFILE);
    QVERIFY(messages->Messages().empty());
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void DialogsTest::printingGivesOnePagePerDiagramPage() {
    int pages = static_cast<int>(Document().diagram.pages.size());
    QVERIFY(pages >= 2);
    QString printed = folder->path() + "/printed.pdf";
    prompts->printFile = printed;
    // Ctrl+P prints through ScriptedPrompts, which points the printer at a PDF file; one PDF page
    // is expected per diagram page.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(PdfPageCount(printed), pages);
    QDir().mkpath(ORV_BUILD_DIR "/screenshots");
    // The first printed page is rendered at 30 DPI as a screenshot for viewing; nothing about it
    // is checked.
    QProcess::execute("pdftoppm", {"-png", "-r", "30", "-f", "1", "-l", "1", "-singlefile", printed,
                                   ORV_BUILD_DIR "/screenshots/printed-page-1"});
    // The pages carry the drawing: the texts of the first page are there.
    QProcess text;
    text.start("pdftotext", {printed, "-"});
    QVERIFY(text.waitForFinished(30000));
    // Only the first word of the first component's title is looked for in the extracted text.
    QVERIFY(text.readAllStandardOutput().contains(
        QByteArray(Page().components.front()->outerText.c_str()).split(' ').front()));

    QString previewed = folder->path() + "/preview.pdf";
    prompts->printFile = previewed;
    // The preview paints into another PDF file, is counted by the prompts, and must have the same
    // page count.
    window->RunCommand(ID_FILE_PRINT_PREVIEW);
    QCOMPARE(prompts->previews, 1);
    QCOMPARE(PdfPageCount(previewed), pages);
    QVERIFY(messages->Messages().empty());
}

// Runs every slot of the suite and returns qExec's result.
int RunDialogsTests(int argc, char** argv) {
    DialogsTest suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "dialogs_test.moc"
