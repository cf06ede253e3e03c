// The main frame: actions, toolbars, menus, status bar, settings and command routing.
#include "app/mainwindow.h"

#include "app/autosave.h"
#include "app/commandicons.h"
#include "app/commandtable.h"
#include "app/componenttypebox.h"
#include "app/dialogs/finddialog.h"
#include "app/documentwindows.h"
#include "app/editwidget.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "app/textcodec.h"
#include "app/viewcomfort.h"
#include "editor/findinglist.h"
#include "editor/orvctrl.h"
#include "editor/textsearch.h"
#include "model/messages.h"
#include "orvversion.h"
#include "persist/componentlibrary.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

namespace {

constexpr int kTypeBoxWidth = 170;
// Divided by 20 at the type box to give its number of visible entries.
constexpr int kTypeBoxListHeight = ComponentTypeBox::kListHeight;

// The commands that need no open document.
bool WorksWithoutDocument(int id) {
    // CommandStatesChanged enables these whatever the active view is. Every other command is
    // enabled only when a view exists and its IsCommandEnabled agrees.
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
        return true;
    default:
        return false;
    }
}

} // namespace

// The order matters. Actions come first because toolbars and menus look them up in actions. The
// toolbars create typeCombo, and the menus create viewMenu, both of which ViewComfort needs.
// LoadSettings comes after both because it refills the file menus and restoreState matches
// toolbars by their object names. userMessages takes whatever sink is current now, so the sink has
// to be installed before the window is built.
MainWindow::MainWindow(CComponentLibrary& typeLibrary)
    : library(typeLibrary), prompts(std::make_unique<DialogPrompts>()),
      userMessages(CurrentMessageSink()) {
    setWindowIcon(ApplicationIcon());
    mdiArea = new QMdiArea(this);
    mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdiArea);
    // Switching document windows changes which view answers command states and which title the
    // frame shows.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this]() {
        UpdateTitles();
        CommandStatesChanged();
    });
    CreateActions();
    CreateToolBars();
    CreateStatusBar();
    CreateMenus();
    comfort = std::make_unique<ViewComfort>(*this, *viewMenu, library, images, *typeCombo);
    LoadSettings();
    ShowMenusForState();
    UpdateTitles();
    CommandStatesChanged();
    resize(1100, 760);
    autosave = std::make_unique<Autosave>(*this);
}

MainWindow::~MainWindow() {
    // The Find dialog lists the search's matches: it goes before the search does.
    delete findDialog;
    findDialog = nullptr;
    // The views refer to their documents: they go first.
    QMdiArea* area = mdiArea;
    // mdiArea is cleared before the delete, so CommandStatesChanged and UpdateTitles return at
    // once if closing views call them during the teardown.
    mdiArea = nullptr;
    delete area;
    documents.clear();
    // Reaching here is a clean end: no copy is left for recovery.
    autosave->Finish();
}

// The id goes into the action's data and into actions, where a second action with the same id
// would replace the first in the map. Triggering always goes through RunCommand, so states are
// refreshed afterwards.
QAction* MainWindow::AddAction(int id, const QString& text, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setIcon(CommandIcon(id));
    action->setStatusTip(CommandPrompt(id));
    action->setToolTip(CommandTooltip(id));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, [this, id]() { RunCommand(id); });
    actions[id] = action;
    return action;
}

void MainWindow::CreateActions() {
    AddAction(ID_FILE_NEW, "&New", {QKeySequence("Ctrl+N")});
    AddAction(ID_FILE_OPEN, "&Open...", {QKeySequence("Ctrl+O")});
    AddAction(ID_FILE_CLOSE, "&Close");
    AddAction(ID_FILE_SAVE, "&Save", {QKeySequence("Ctrl+S")});
    AddAction(ID_FILE_SAVE_AS, "Save &As...");
    AddAction(ID_EXPORT_METAFILE, "Export metafile");
    AddAction(ID_EXPORT_ALL_METAFILE, "Export all metafile");
    AddAction(ID_EXPORT_PDF, "Export pdf");
    AddAction(ID_EXPORT_SVG, "Export SVG...");
    AddAction(ID_EXPORT_PNG, "Export PNG...");
    AddAction(ID_EXPORT_NETLIST, "Export netlist...");
    AddAction(ID_EXPORT_BOM, "Export bill of materials...");
    AddAction(ID_FIND, "&Find...", {QKeySequence("Ctrl+F")});
    AddAction(ID_FIND_NEXT, "Find &Next", {QKeySequence("F3")});
    AddAction(ID_FILE_PRINT, "&Print...", {QKeySequence("Ctrl+P")});
    AddAction(ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    AddAction(ID_APP_EXIT, "E&xit");
    AddAction(ID_EDIT_UNDO, "&Undo", {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")});
    AddAction(ID_EDIT_REDO, "&Redo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    AddAction(ID_EDIT_CUT, "Cu&t", {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
    AddAction(ID_EDIT_COPY, "&Copy", {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
    AddAction(ID_EDIT_PASTE, "&Paste", {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});
    AddAction(ID_COPY_PICTURE, "Copy as picture", {QKeySequence("Ctrl+Shift+C")});
    AddAction(ID_WINDOW_NEW, "&New Window");
    AddAction(ID_WINDOW_CASCADE, "&Cascade");
    AddAction(ID_WINDOW_TILE_HORZ, "&Tile");
    AddAction(ID_WINDOW_ARRANGE, "&Arrange Icons");
    AddAction(ID_APP_ABOUT, "&About Orv");
    // These have no menu text of their own: the tooltip is used as text. RunCommand has no case
    // for them, so they reach the active view through its default branch.
    for (int id : std::initializer_list<int>{
             ID_PAGE_PROPERTIES, ID_DOCUMENT_PROPERTIES, ID_CHANGE_PAGE_ORDER, ID_ADD_PAGE,
             ID_DELETE_PAGE, ID_UNDO_PAGE_DELETE, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN,
             ID_EDIT_CONNECTIONS, ID_CHECK_PAGE, ID_CHECK_DOCUMENT, ID_PROPERTIES, ID_ROTATE_LEFT,
             ID_ROTATE_RIGHT, ID_CHANGE_TYPE, ID_BRING_TO_FRONT, ID_BRING_TO_BACK,
             ID_DELETE_SELECTION}) {
        AddAction(id, CommandTooltip(id));
    }
    // Being checkable makes CommandStatesChanged mirror the view's IsCommandChecked for pan.
    actions[ID_PAN]->setCheckable(true);
    // The framework's Cut has no handler here: it stays grayed.
    actions[ID_EDIT_CUT]->setEnabled(false);
    // The kRecentFileCount slot actions are made once. Each keeps only its slot number and reads
    // recentFiles when triggered, so changing the list just relabels them. The size check covers a
    // slot that has no file.
    for (int i = 0; i < kRecentFileCount; ++i) {
        auto* recent = new QAction(this);
        recent->setStatusTip(CommandPrompt(ID_FILE_MRU_FILE1));
        connect(recent, &QAction::triggered, this, [this, i]() {
            if (i < recentFiles.size()) {
                OpenDocument(recentFiles[i]);
            }
        });
        recentActions.push_back(recent);
    }
}

void MainWindow::CreateToolBars() {
    mainToolBar = addToolBar("Toolbar");
    mainToolBar->setObjectName("mainToolBar");
    objectToolBar = addToolBar("Object toolbar");
    objectToolBar->setObjectName("objectToolBar");
    for (QToolBar* bar : {mainToolBar, objectToolBar}) {
        bar->setIconSize(QSize(16, 16));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
    }
    // A 0 in the button tables marks a separator.
    for (int id : kMainToolbarButtons) {
        if (id == 0) {
            mainToolBar->addSeparator();
        } else {
            mainToolBar->addAction(actions[id]);
        }
    }
    for (int id : kObjectToolbarButtons) {
        if (id == 0) {
            objectToolBar->addSeparator();
        } else if (id == ID_OBJECT_TYPE) {
            typeCombo = new ComponentTypeBox(objectToolBar);
            typeCombo->setObjectName("typeCombo");
            typeCombo->setFixedWidth(kTypeBoxWidth);
            typeCombo->setMaxVisibleItems(kTypeBoxListHeight / 20);
            typeCombo->setToolTip(CommandTooltip(ID_OBJECT_TYPE));
            typeCombo->setStatusTip(CommandPrompt(ID_OBJECT_TYPE));
            objectToolBar->addWidget(typeCombo)->setData(ID_OBJECT_TYPE);
            connect(typeCombo, &QComboBox::currentIndexChanged, this, &MainWindow::OnTypeSelChange);
        } else {
            objectToolBar->addAction(actions[id]);
        }
    }
    // The toolbars' own show/hide actions. ID_VIEW_TOOLBAR is skipped by CommandStatesChanged, and
    // viewObjectToolBar is never put in actions, so neither is ever disabled by a view.
    QAction* showMain = mainToolBar->toggleViewAction();
    showMain->setText("&Toolbar");
    showMain->setStatusTip(CommandPrompt(ID_VIEW_TOOLBAR));
    actions[ID_VIEW_TOOLBAR] = showMain;
    viewObjectToolBar = objectToolBar->toggleViewAction();
    viewObjectToolBar->setText("&Object Toolbar");
    viewObjectToolBar->setStatusTip(CommandPrompt(ID_VIEW_TOOLBAR));
}

void MainWindow::CreateStatusBar() {
    messagePane = new QLabel("Ready");
    messagePane->setObjectName("messagePane");
    statusBar()->addWidget(messagePane, 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(indicator);
        pane->setObjectName(indicator);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // The width fits the widest label, SCRL, plus 10 pixels, so all three panes come out the
        // same width.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance("SCRL") + 10);
        // Qt cannot read the lock keys on every platform: the panes stay dimmed.
        pane->setEnabled(false);
        statusBar()->addPermanentWidget(pane);
    }
    QAction* showStatus = new QAction("&Status Bar", this);
    showStatus->setCheckable(true);
    showStatus->setChecked(true);
    showStatus->setStatusTip(CommandPrompt(ID_VIEW_STATUS_BAR));
    // Toggling shows or hides the bar directly. This action is also skipped in
    // CommandStatesChanged.
    connect(showStatus, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
    actions[ID_VIEW_STATUS_BAR] = showStatus;
}

// Rebuilds the menu from scratch, so it can be called again whenever recentFiles changes. Both
// file menus hold the same recentActions objects.
void MainWindow::FillFileMenu(QMenu* menu, bool documentOpen) {
    menu->clear();
    menu->addAction(actions[ID_FILE_NEW]);
    menu->addAction(actions[ID_FILE_OPEN]);
    if (documentOpen) {
        menu->addAction(actions[ID_FILE_CLOSE]);
        menu->addAction(actions[ID_FILE_SAVE]);
        menu->addAction(actions[ID_FILE_SAVE_AS]);
        menu->addSeparator();
        menu->addAction(actions[ID_EXPORT_METAFILE]);
        menu->addAction(actions[ID_EXPORT_ALL_METAFILE]);
        menu->addSeparator();
        menu->addAction(actions[ID_EXPORT_PDF]);
        menu->addAction(actions[ID_EXPORT_SVG]);
        menu->addAction(actions[ID_EXPORT_PNG]);
        menu->addSeparator();
        menu->addAction(actions[ID_EXPORT_NETLIST]);
        menu->addAction(actions[ID_EXPORT_BOM]);
        menu->addSeparator();
        menu->addAction(actions[ID_FILE_PRINT]);
        menu->addAction(actions[ID_FILE_PRINT_PREVIEW]);
    }
    menu->addSeparator();
    // With no recent files, a disabled placeholder item keeps the section visible.
    if (recentFiles.isEmpty()) {
        QAction* none = menu->addAction("Recent File");
        none->setEnabled(false);
    }
    for (int i = 0; i < recentFiles.size() && i < kRecentFileCount; ++i) {
        QString shown = recentFiles[i];
        // shown is a copy, because replace changes it in place. Ampersands are doubled so that a
        // path such as a&b.xml appears as written instead of turning b into a mnemonic: "&1
        // a&&b.xml".
        recentActions[i]->setText(QString("&%1 %2").arg(i + 1).arg(shown.replace("&", "&&")));
        menu->addAction(recentActions[i]);
    }
    menu->addSeparator();
    menu->addAction(actions[ID_APP_EXIT]);
    menu->addSeparator();
}

// Both file menus are built once and swapped by ShowMenusForState. Edit and Window appear only
// while a document window exists.
void MainWindow::CreateMenus() {
    fileMenuEmpty = new QMenu("&File", this);
    fileMenuOpen = new QMenu("&File", this);
    FillFileMenu(fileMenuEmpty, false);
    FillFileMenu(fileMenuOpen, true);
    editMenu = new QMenu("&Edit", this);
    editMenu->addAction(actions[ID_EDIT_UNDO]);
    editMenu->addAction(actions[ID_EDIT_REDO]);
    editMenu->addSeparator();
    editMenu->addAction(actions[ID_EDIT_CUT]);
    editMenu->addAction(actions[ID_EDIT_COPY]);
    editMenu->addAction(actions[ID_COPY_PICTURE]);
    editMenu->addAction(actions[ID_EDIT_PASTE]);
    editMenu->addSeparator();
    editMenu->addAction(actions[ID_FIND]);
    editMenu->addAction(actions[ID_FIND_NEXT]);
    viewMenu = new QMenu("&View", this);
    viewMenu->addAction(actions[ID_VIEW_TOOLBAR]);
    viewMenu->addAction(viewObjectToolBar);
    viewMenu->addAction(actions[ID_VIEW_STATUS_BAR]);
    windowMenu = new QMenu("&Window", this);
    for (int id : {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}) {
        windowMenu->addAction(actions[id]);
    }
    // The Window menu's list of document windows is rebuilt each time the menu opens, so it always
    // matches the MDI area.
    connect(windowMenu, &QMenu::aboutToShow, this,
            [this]() { ListDocumentWindows(*windowMenu, *mdiArea); });
    helpMenu = new QMenu("&Help", this);
    helpMenu->addAction(actions[ID_APP_ABOUT]);
    menusForDocument = true; // forces the first ShowMenusForState to build the bar
}

// Rebuilds the bar only when the document-open state differs from the one last built, or when the
// bar is still empty, which is the case on the first call.
void MainWindow::ShowMenusForState() {
    bool documentOpen = !mdiArea->subWindowList().isEmpty();
    if (documentOpen == menusForDocument && !menuBar()->actions().isEmpty()) {
        return;
    }
    menusForDocument = documentOpen;
    menuBar()->clear();
    if (documentOpen) {
        for (QMenu* menu : {fileMenuOpen, editMenu, viewMenu, windowMenu, helpMenu}) {
            menuBar()->addMenu(menu);
        }
    } else {
        for (QMenu* menu : {fileMenuEmpty, viewMenu, helpMenu}) {
            menuBar()->addMenu(menu);
        }
    }
}

// File1 to File4 are read in order and empty entries are skipped, so later files move up. The file
// menus are refilled because CreateMenus filled them before the list was loaded.
void MainWindow::LoadSettings() {
    QSettings settings;
    settings.beginGroup("Recent File List");
    for (int i = 1; i <= kRecentFileCount; ++i) {
        QString file = settings.value(QString("File%1").arg(i)).toString();
        if (!file.isEmpty()) {
            recentFiles.append(file);
        }
    }
    settings.endGroup();
    FillFileMenu(fileMenuEmpty, false);
    FillFileMenu(fileMenuOpen, true);
    // restoreState finds the toolbars by the object names set in CreateToolBars. Empty or missing
    // data leaves the layout as built.
    restoreState(settings.value("ToolbarsState").toByteArray());
}

void MainWindow::SaveSettings() {
    QSettings settings;
    settings.setValue("ToolbarsState", saveState());
    settings.beginGroup("Recent File List");
    // Clears the whole group first, so a shorter list leaves no stale FileN keys from an earlier
    // run.
    settings.remove("");
    for (int i = 0; i < recentFiles.size(); ++i) {
        settings.setValue(QString("File%1").arg(i + 1), recentFiles[i]);
    }
    settings.endGroup();
}

// Moves path to the front, drops any duplicate and keeps at most kRecentFileCount entries. For
// example, with [a,b,c,d], adding c gives [c,a,b,d], and adding e gives [e,a,b,c].
void MainWindow::AddRecentFile(const QString& path) {
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > kRecentFileCount) {
        recentFiles.removeLast();
    }
    FillFileMenu(fileMenuEmpty, false);
    FillFileMenu(fileMenuOpen, true);
}

void MainWindow::FillTypeBox() {
    // Signals stay blocked while the box is cleared and filled, so OnTypeSelChange does not run
    // once for each item. It is called once, explicitly, afterwards.
    QSignalBlocker quiet(typeCombo);
    typeCombo->clear();
    for (const auto& type : library.types) {
        typeCombo->addItem(ToQString(type->name),
                           QVariant::fromValue(reinterpret_cast<quintptr>(type.get())));
    }
    // An empty library leaves no selection (-1), so currentType becomes null.
    typeCombo->setCurrentIndex(typeCombo->count() > 0 ? 0 : -1);
    OnTypeSelChange(typeCombo->currentIndex());
    comfort->LibraryChanged();
}

void MainWindow::OnTypeSelChange(int index) {
    // Index -1, meaning an empty or cleared box, gives no current type.
    currentType =
        index < 0 ? nullptr
                  : reinterpret_cast<CComponentType*>(typeCombo->itemData(index).value<quintptr>());
}

QString MainWindow::MessagePaneText() const {
    return messagePane->text();
}

void MainWindow::ShowStatusText(const std::string& text) {
    messagePane->setText(ToQString(text));
    // repaint paints at once instead of waiting for the event loop, so the text shows even when
    // work follows before control returns to it.
    messagePane->repaint();
}

bool MainWindow::event(QEvent* event) {
    // Hovered actions send their status tips here. They go to messagePane instead of the status
    // bar's temporary message. An empty tip, sent when the pointer leaves an item, puts "Ready"
    // back. Returning true stops the default handling.
    if (event->type() == QEvent::StatusTip) {
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        messagePane->setText(tip.isEmpty() ? QString("Ready") : tip);
        return true;
    }
    return QMainWindow::event(event);
}

QAction* MainWindow::Action(int id) const {
    // find is used instead of operator[] so that an unknown id gives null without inserting an
    // entry.
    auto found = actions.find(id);
    return found != actions.end() ? found->second : nullptr;
}

COrvView* MainWindow::ActiveView() const {
    // mdiArea is null during destruction. A sub-window that is not a ChildFrame also gives no
    // view.
    auto* frame =
        qobject_cast<ChildFrame*>(mdiArea != nullptr ? mdiArea->currentSubWindow() : nullptr);
    return frame != nullptr ? frame->View() : nullptr;
}

COrvDoc* MainWindow::ActiveDocument() const {
    COrvView* view = ActiveView();
    return view != nullptr ? &view->Document() : nullptr;
}

void MainWindow::ShowUserMessage(const std::string& text) {
    // Falls back to the global ShowMessage when no sink was in place when the window was built.
    if (userMessages != nullptr) {
        userMessages->ShowMessage(text);
    } else {
        ::ShowMessage(text);
    }
}

EditorViewOptions MainWindow::ViewOptions() const {
    // comfort is created part way through the constructor. Any call before that gets default
    // options.
    return comfort != nullptr ? comfort->Options() : EditorViewOptions{};
}

void MainWindow::ShowFindings(COrvDoc& document, std::vector<ListedFinding> findings) {
    comfort->ShowFindings(document, std::move(findings));
}

CComponentType* MainWindow::LibraryType(int index, const std::string& name) {
    return comfort->LibraryType(index, name);
}

void MainWindow::CommandStatesChanged() {
    // Null only while the destructor runs, when the actions no longer matter.
    if (mdiArea == nullptr) {
        return;
    }
    COrvView* view = ActiveView();
    for (auto& [id, action] : actions) {
        if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR) {
            continue;
        }
        // Cut is always disabled. Commands in WorksWithoutDocument stay enabled with no view.
        // Checkable actions are unchecked when no view is active.
        bool enabled = id != ID_EDIT_CUT && (WorksWithoutDocument(id) ||
                                             (view != nullptr && view->IsCommandEnabled(id)));
        action->setEnabled(enabled);
        if (action->isCheckable()) {
            action->setChecked(view != nullptr && view->IsCommandChecked(id));
        }
    }
    // Every change passes here: the windows' modified marks follow it.
    UpdateTitles();
}

// The active view and document are read once before the switch. The file, export, window and help
// commands are handled here. Any other id goes to the active view, and does nothing without one.
// Afterwards, states are refreshed, so for example Undo becomes enabled after an edit.
void MainWindow::RunCommand(int id) {
    COrvView* view = ActiveView();
    COrvDoc* document = ActiveDocument();
    switch (id) {
    case ID_FILE_NEW:
        NewDocument();
        break;
    case ID_FILE_OPEN: {
        QString path = prompts->OpenFileName(this, "Orv Files (*.xml *.pdf)");
        if (!path.isEmpty()) {
            OpenDocument(path);
        }
        break;
    }
    case ID_FILE_CLOSE:
        // Close, Save, Save As and New Window need an active document. Without one, they do
        // nothing.
        if (document != nullptr) {
            CloseDocument(*document);
        }
        break;
    case ID_FILE_SAVE:
        if (document != nullptr) {
            SaveDocument(*document);
        }
        break;
    case ID_FILE_SAVE_AS:
        if (document != nullptr) {
            SaveDocumentAs(*document);
        }
        break;
    case ID_EXPORT_METAFILE:
        ExportMetafile();
        break;
    case ID_EXPORT_ALL_METAFILE:
        ExportAllMetafiles();
        break;
    case ID_EXPORT_PDF:
        ExportPdf();
        break;
    case ID_EXPORT_SVG:
        ExportSvg();
        break;
    case ID_EXPORT_PNG:
        ExportPng();
        break;
    case ID_COPY_PICTURE:
        CopyAsPicture();
        break;
    case ID_EXPORT_NETLIST:
        ExportNetlist();
        break;
    case ID_EXPORT_BOM:
        ExportBillOfMaterials();
        break;
    case ID_FIND:
        ShowFindDialog();
        break;
    case ID_FIND_NEXT:
        FindNext();
        break;
    case ID_FILE_PRINT:
        PrintDocument();
        break;
    case ID_FILE_PRINT_PREVIEW:
        PreviewDocument();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_APP_ABOUT:
        ShowAbout();
        break;
    case ID_WINDOW_NEW:
        if (document != nullptr) {
            NewWindow(*document);
        }
        break;
    case ID_WINDOW_CASCADE:
        CascadeDocumentWindows(*mdiArea);
        break;
    case ID_WINDOW_TILE_HORZ:
        mdiArea->tileSubWindows();
        break;
    case ID_WINDOW_ARRANGE:
        ArrangeIcons();
        break;
    // Cut has no handler: its action is disabled and this case does nothing.
    case ID_EDIT_CUT:
        break;
    default:
        if (view != nullptr) {
            view->OnCommand(id);
        }
        break;
    }
    CommandStatesChanged();
}

void MainWindow::ArrangeIcons() {
    // Minimised windows line up along the bottom of the area, left to right.
    int x = 0;
    // Each minimised window is placed with its bottom edge on the viewport's bottom, and x
    // advances by its width. For example, two 160-pixel-wide windows land at x 0 and 160.
    for (QMdiSubWindow* window : mdiArea->subWindowList()) {
        if (window->isMinimized()) {
            QSize size = window->size();
            window->move(x, mdiArea->viewport()->height() - size.height());
            x += size.width();
        }
    }
}

void MainWindow::ShowAbout() {
    QMessageBox about(this);
    about.setWindowTitle("About orv");
    about.setIconPixmap(ApplicationIcon().pixmap(32, 32));
    about.setText(QString("orv Version %1\n\nDesign general purpose and electronic schematic")
                      .arg(ORV_VERSION));
    about.exec();
}

void MainWindow::UpdateTitles() {
    if (mdiArea == nullptr) {
        return;
    }
    for (const auto& document : documents) {
        // A document with several views numbers its windows "title:1", "title:2" and so on. A
        // single view shows just the title. Each window gets the document's modified state.
        int count = static_cast<int>(document->views.size());
        for (int i = 0; i < count; ++i) {
            QWidget* frame = document->views[i]->parentWidget();
            QString title =
                count > 1 ? QString("%1:%2").arg(document->title).arg(i + 1) : document->title;
            if (frame != nullptr) {
                SetDocumentWindowTitle(*frame, title, document->IsModified());
            }
        }
    }
    // A maximised document window shows its own title in brackets, as Qt's MDI area does.
    COrvDoc* active = ActiveDocument();
    QMdiSubWindow* frame = mdiArea->currentSubWindow();
    // With no active document, or no current sub-window, the frame shows the plain application
    // title.
    if (active == nullptr || frame == nullptr) {
        setWindowTitle("Schematic");
    } else if (frame->isMaximized()) {
        // The child's own title with its modified mark, which Qt carries into this title.
        setWindowTitle(QString("Schematic - [%1]").arg(frame->windowTitle()));
    } else {
        setWindowTitle(QString("Schematic - %1").arg(active->title));
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Every document is asked before anything is saved or closed. One cancel stops the whole close
    // and leaves all windows open.
    for (const auto& document : documents) {
        if (!CanCloseDocument(*document)) {
            event->ignore();
            return;
        }
    }
    // The layout and the recent files are kept however the window closes.
    SaveSettings();
    // closingDocument is true only while closeAllSubWindows runs, after every document has already
    // been asked.
    closingDocument = true;
    mdiArea->closeAllSubWindows();
    closingDocument = false;
    event->accept();
}
