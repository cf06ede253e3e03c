// The main frame's documents: new, open, save, close, windows, exports and printing.
#include "app/autosave.h"
#include "app/documentloading.h"
#include "app/editwidget.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "app/pageprinter.h"
#include "app/textcodec.h"
#include "app/viewcomfort.h"
#include "model/page.h"
#include "persist/documentfile.h"
#include "persist/pdfdocument.h"
#include "render/exportfile.h"
#include "render/metafileexport.h"
#include "render/pdfwriter.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

namespace {

// Save As offers only the XML document format, so a document read from a PDF is saved as XML too.
const char* const kDocumentFilter = "Orv Files (*.xml)";
const char* const kMetafileFilter = "Metafile (*.emf);;All Files (*)";
const char* const kPdfFilter = "Pdf (*.pdf);;All Files (*)";

// Converts a Qt path to the local 8-bit file-system encoding that the std::string file functions
// take, so names with non-ASCII characters still reach the right file.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Wraps a view in an MDI subwindow that is deleted when it closes. The view goes with it, which
// fires the destroyed handler that AddView connects.
ChildFrame::ChildFrame(MainWindow& frame, COrvView* shown) : mainWindow(frame), view(shown) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(frame.windowIcon());
}

// The main window decides first. Ignoring the event keeps the subwindow open, for example when the
// user cancels the save prompt.
void ChildFrame::closeEvent(QCloseEvent* event) {
    if (!mainWindow.CanCloseFrame(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// A frame closes without asking in two cases: while CloseDocument is closing all of a document's
// frames, because it has already asked, or while another view still shows the document. Only the
// last view goes through the save prompt, so with a document in two windows the first closes
// silently and the second asks.
bool MainWindow::CanCloseFrame(ChildFrame& frame) {
    if (closingDocument) {
        return true;
    }
    COrvDoc& document = frame.View()->Document();
    return document.views.size() > 1 || CanCloseDocument(document);
}

// Creates a view and its frame and ties the document's lifetime to its views: when the last view
// is destroyed, the document leaves the comfort settings, the autosave and the documents list.
// Then the frame is shown, activated and focused, and menus, titles and command states are
// refreshed.
COrvView* MainWindow::AddView(COrvDoc& document) {
    auto* view = new COrvView(document, *this);
    auto* frame = new ChildFrame(*this, view);
    bool first = mdiArea->subWindowList().isEmpty();
    mdiArea->addSubWindow(frame);
    COrvDoc* shown = &document;
    // The handler captures the document's address and searches documents again before erasing, so
    // a document that is no longer held is not erased.
    connect(view, &QObject::destroyed, this, [this, shown]() {
        // The last window of a document is gone: the document goes with it.
        if (shown->views.empty()) {
            Comfort().DocumentClosed(*shown);
            auto found = std::find_if(documents.begin(), documents.end(),
                                      [shown](const auto& held) { return held.get() == shown; });
            if (found != documents.end()) {
                autosave->Forget(*shown);
                documents.erase(found);
            }
        }
        if (mdiArea != nullptr) {
            ShowMenusForState();
            UpdateTitles();
            CommandStatesChanged();
        }
    });
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this]() { UpdateTitles(); });
    // The first window opens maximised; later ones follow the state of the active one.
    if (first) {
        frame->showMaximized();
    } else {
        frame->show();
    }
    mdiArea->setActiveSubWindow(frame);
    view->OnUpdate();
    view->setFocus();
    ShowMenusForState();
    UpdateTitles();
    CommandStatesChanged();
    return view;
}

// New documents are numbered by a counter that only grows, so closing Orv2 and making another
// gives Orv3. The raw pointer stays valid after the push, because a unique_ptr's object does not
// move when the vector grows.
COrvDoc* MainWindow::NewDocument() {
    auto document = std::make_unique<COrvDoc>(&library);
    document->title = QString("Orv%1").arg(++newDocumentCount);
    COrvDoc* made = document.get();
    documents.push_back(std::move(document));
    AddView(*made);
    return made;
}

// A file already open in a window has that window activated instead of being loaded twice.
// QFileInfo equality compares the resolved paths. A held document without views is not matched.
COrvDoc* MainWindow::OpenDocument(const QString& path) {
    QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& open : documents) {
        if (!open->path.isEmpty() && QFileInfo(open->path) == QFileInfo(absolute) &&
            !open->views.empty()) {
            mdiArea->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(open->views.front()->parentWidget()));
            return open.get();
        }
    }
    auto document = std::make_unique<COrvDoc>(&library);
    // A file that does not load has shown its messages; no window opens for it.
    if (!LoadDocumentShowingProgress(document->diagram, LocalPath(absolute),
                                     QFileInfo(absolute).fileName(), statusBar())) {
        return nullptr;
    }
    document->title = QFileInfo(absolute).fileName();
    if (IsPdfFile(LocalPath(absolute))) {
        // The PDF stays as it was: the document read from it is saved as XML beside it.
        QFileInfo source(absolute);
        // For example, /docs/plan.pdf proposes /docs/plan.xml. completeBaseName drops only the
        // last suffix, so a.b.pdf gives a.b.xml. path stays empty, so the first Save goes through
        // Save As.
        document->proposedPath = source.dir().filePath(source.completeBaseName() + ".xml");
    } else {
        document->path = absolute;
    }
    COrvDoc* opened = document.get();
    documents.push_back(std::move(document));
    AddView(*opened);
    // The recent list gets the path that was opened, including a PDF.
    AddRecentFile(absolute);
    return opened;
}

// Loads an autosaved copy but gives the document the identity of the file it was made from.
// copyPath is used only for loading. path and title come from originalPath, or title is used when
// the document never had a file.
COrvDoc* MainWindow::RestoreDocument(const QString& copyPath, const QString& originalPath,
                                     const QString& title) {
    auto document = std::make_unique<COrvDoc>(&library);
    if (!LoadDocumentFile(document->diagram, LocalPath(copyPath))) {
        return nullptr;
    }
    // Its changes are still unsaved, and Save writes them where the document came from.
    document->diagram.SetModified();
    document->path =
        originalPath.isEmpty() ? QString() : QFileInfo(originalPath).absoluteFilePath();
    document->title = originalPath.isEmpty() ? title : QFileInfo(originalPath).fileName();
    COrvDoc* restored = document.get();
    documents.push_back(std::move(document));
    AddView(*restored);
    return restored;
}

// A document without a file goes through Save As. Otherwise it is written in place and keeps its
// title. Returning false cancels a close that is waiting on the save.
bool MainWindow::SaveDocument(COrvDoc& document) {
    if (document.path.isEmpty()) {
        return SaveDocumentAs(document);
    }
    if (!SaveDocumentFile(document.diagram, LocalPath(document.path))) {
        return false;
    }
    AddRecentFile(document.path);
    CommandStatesChanged();
    return true;
}

// The suggested name falls back from the current file, to the XML file beside the source PDF, to
// the title plus .xml (for example Orv3.xml). path and title change only after a successful write,
// so a failed save leaves the document bound to its old file.
bool MainWindow::SaveDocumentAs(COrvDoc& document) {
    QString suggested = !document.path.isEmpty()           ? document.path
                        : !document.proposedPath.isEmpty() ? document.proposedPath
                                                           : document.title + ".xml";
    QString path = prompts->SaveFileName(this, "Save As", suggested, kDocumentFilter, "xml");
    if (path.isEmpty()) {
        return false;
    }
    QString absolute = QFileInfo(path).absoluteFilePath();
    if (!SaveDocumentFile(document.diagram, LocalPath(absolute))) {
        return false;
    }
    document.path = absolute;
    document.title = QFileInfo(absolute).fileName();
    AddRecentFile(absolute);
    UpdateTitles();
    return true;
}

// An unmodified document closes without asking. For a modified one, SAVE counts only if the save
// succeeds, DISCARD closes at once, and any other answer keeps the document open.
bool MainWindow::CanCloseDocument(COrvDoc& document) {
    if (!document.IsModified()) {
        return true;
    }
    switch (prompts->AskToSave(this, document.title)) {
    case UserPrompts::SAVE:
        return SaveDocument(document);
    case UserPrompts::DISCARD:
        return true;
    default:
        return false;
    }
}

// Asks once, then closes each frame with closingDocument set, so each frame's CanCloseFrame passes
// without asking again. The views are copied first because views remove themselves from
// document.views when destroyed.
bool MainWindow::CloseDocument(COrvDoc& document) {
    if (!CanCloseDocument(document)) {
        return false;
    }
    std::vector<COrvView*> views = document.views;
    closingDocument = true;
    for (COrvView* view : views) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            frame->close();
        }
    }
    closingDocument = false;
    return true;
}

COrvView* MainWindow::NewWindow(COrvDoc& document) {
    return AddView(document);
}

// The proposed name comes from ProposeExportName, built from the document's title and the dotted
// extension. The bare extension and the filter go to the save prompt.
QString MainWindow::AskExportPath(const COrvDoc& document, const char* extension,
                                  const QString& filter) {
    QString proposed =
        ToQString(ProposeExportName(FromQString(document.title), std::string(".") + extension));
    return prompts->SaveFileName(this, "Save As", proposed, filter, extension);
}

// Only the page shown in the active view is exported. With no view or no attached page, nothing
// happens.
void MainWindow::ExportMetafile() {
    COrvView* view = ActiveView();
    if (view == nullptr || view->Editor().Ctrl().page == nullptr) {
        return;
    }
    QString path = AskExportPath(view->Document(), "emf", kMetafileFilter);
    if (!path.isEmpty()) {
        // The page shown when the user chose the file.
        ::ExportMetafile(*view->Editor().Ctrl().page, LocalPath(path));
    }
}

// The chosen folder is stored under user/emffolder and offered next time. A cancelled choice
// leaves the stored folder as it was.
void MainWindow::ExportAllMetafiles() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QSettings settings;
    QString folder = prompts->FolderName(this, "Choose export metafile destination folder",
                                         settings.value("user/emffolder").toString());
    if (folder.isEmpty()) {
        return;
    }
    settings.setValue("user/emffolder", folder);
    // The page files are named after the folder path, which therefore ends with a separator.
    if (!folder.endsWith('/') && !folder.endsWith(QDir::separator())) {
        folder += '/';
    }
    ExportMetafiles(document->diagram, LocalPath(folder));
}

void MainWindow::ExportPdf() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QString path = AskExportPath(*document, "pdf", kPdfFilter);
    if (!path.isEmpty()) {
        ::ExportPdf(document->diagram, LocalPath(path));
    }
}

// The page range starts as every page, from 1 to the page count. A cancelled setup prints nothing,
// and a failed print tells the user.
void MainWindow::PrintDocument() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document->title);
    printer.setFromTo(1, static_cast<int>(document->diagram.pages.size()));
    if (!prompts->SetUpPrinter(this, printer)) {
        return;
    }
    if (!PrintDiagram(printer, document->diagram, images)) {
        ShowUserMessage("Unable to print the document");
    }
}

// The preview paints through the callback, which draws the document's diagram into the printer the
// preview supplies.
void MainWindow::PreviewDocument() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document->title);
    prompts->PreviewPrint(this, printer, [this, document](QPrinter& shown) {
        PrintDiagram(shown, document->diagram, images);
    });
}
