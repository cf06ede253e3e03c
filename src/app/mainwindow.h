#pragma once

#include "app/editorservices.h"
#include "app/typeimages.h"
#include "app/userprompts.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class Autosave;
class CComponentLibrary;
class FindDialog;
class MessageSink;
class TextSearch;
class COrvDoc;
class COrvView;
class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class ViewComfort;

// A document window of the MDI area: one view. Closing the last view of a document with
// unsaved changes asks first.
class ChildFrame : public QMdiSubWindow {
    Q_OBJECT

  public:
    ChildFrame(class MainWindow& frame, COrvView* view);
    COrvView* View() const { return view; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    MainWindow& mainWindow;
    COrvView* view;
};

// The main frame: menus of both states, the two toolbars with the type box, the status bar, the
// MDI area with the document windows, the recent files and the saved layout.
class MainWindow : public QMainWindow, public EditorServices {
    Q_OBJECT

  public:
    static constexpr int kRecentFileCount = 4;

    explicit MainWindow(CComponentLibrary& library);
    ~MainWindow() override;

    // Fills the type box from the library, in file order, and selects the first type.
    void FillTypeBox();
    void SetPrompts(std::unique_ptr<UserPrompts> replacement) { prompts = std::move(replacement); }
    UserPrompts& Prompts() { return *prompts; }
    // Copies of the modified documents, and their recovery after a run that did not end cleanly.
    Autosave& Recovery() { return *autosave; }
    // Opens a recovered copy as a modified document that saves to originalPath (a new document
    // when that is empty); null when the copy does not load, after the loader said why.
    COrvDoc* RestoreDocument(const QString& copyPath, const QString& originalPath,
                             const QString& title);

    // Documents. Each returns the new or affected document, or null/false when nothing happened.
    COrvDoc* NewDocument();
    COrvDoc* OpenDocument(const QString& path);
    bool SaveDocument(COrvDoc& document);
    bool SaveDocumentAs(COrvDoc& document);
    // Asks to save when the document has unsaved changes; false when the user cancels.
    bool CanCloseDocument(COrvDoc& document);
    // Closes every window of the document, asking to save first; false when cancelled.
    bool CloseDocument(COrvDoc& document);
    COrvView* NewWindow(COrvDoc& document);

    COrvView* ActiveView() const;
    COrvDoc* ActiveDocument() const;
    const std::vector<std::unique_ptr<COrvDoc>>& Documents() const { return documents; }
    QAction* Action(int id) const;
    QComboBox* TypeBox() const { return typeCombo; }
    QToolBar* MainToolBar() const { return mainToolBar; }
    QToolBar* ObjectToolBar() const { return objectToolBar; }
    QMdiArea* MdiArea() const { return mdiArea; }
    QString MessagePaneText() const;
    const QStringList& RecentFiles() const { return recentFiles; }
    // Runs a command as its menu item, button or key does.
    void RunCommand(int id);

    // Find (mainwindowfind.cpp): the dialog, created on first use; a search of the active
    // document; showing one of its matches (its page, the object selected and centred); F3.
    FindDialog* FindWindow() const { return findDialog; }
    void ShowFindDialog();
    void RunFind(const QString& text);
    void ShowFindMatch(int index);
    void FindNext();

    // Called by a child frame that is closing.
    bool CanCloseFrame(ChildFrame& frame);

    // EditorServices
    CComponentType* CurrentComponentType() override { return currentType; }
    void ShowStatusText(const std::string& text) override;
    TypeImageCache& Images() override { return images; }
    void CommandStatesChanged() override;
    void ShowUserMessage(const std::string& text) override;
    EditorViewOptions ViewOptions() const override;
    void ShowFindings(COrvDoc& document, std::vector<ListedFinding> findings) override;
    CComponentType* LibraryType(int index, const std::string& name) override;
    ViewComfort& Comfort() const { return *comfort; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void CreateActions();
    QAction* AddAction(int id, const QString& text, const QList<QKeySequence>& keys = {});
    void CreateToolBars();
    void CreateMenus();
    void FillFileMenu(QMenu* menu, bool documentOpen);
    void ShowMenusForState();
    void CreateStatusBar();
    void LoadSettings();
    void SaveSettings();
    void AddRecentFile(const QString& path);
    void UpdateTitles();
    void ShowAbout();
    // The save dialog of an export, proposing a name made from the document's title; empty when
    // the user cancels.
    QString AskExportPath(const COrvDoc& document, const char* extension, const QString& filter);
    void ExportMetafile();
    void ExportAllMetafiles();
    void ExportPdf();
    // The shown page as an SVG or PNG picture (mainwindowpictures.cpp).
    void ExportSvg();
    void ExportPng();
    // The selection, or the whole shown page, on the clipboard as SVG and PNG at once.
    void CopyAsPicture();
    // The circuit exports (mainwindowcircuit.cpp).
    void ExportNetlist();
    void ExportBillOfMaterials();
    // Every page of the active document on the printer the user chooses, or in a preview.
    void PrintDocument();
    void PreviewDocument();
    void ArrangeIcons();
    void OnTypeSelChange(int index);
    COrvView* AddView(COrvDoc& document);

    CComponentLibrary& library;
    TypeImageCache images;
    CComponentType* currentType = nullptr;
    std::unique_ptr<UserPrompts> prompts;
    std::unique_ptr<Autosave> autosave;
    // Where messages to the user go: the sink in place when the window was made.
    MessageSink* userMessages = nullptr;
    std::vector<std::unique_ptr<COrvDoc>> documents;
    int newDocumentCount = 0;
    bool closingDocument = false;

    QMdiArea* mdiArea = nullptr;
    QToolBar* mainToolBar = nullptr;
    QToolBar* objectToolBar = nullptr;
    QComboBox* typeCombo = nullptr;
    QLabel* messagePane = nullptr;
    std::map<int, QAction*> actions;
    QAction* viewObjectToolBar = nullptr;
    QMenu* fileMenuEmpty = nullptr;
    QMenu* fileMenuOpen = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* windowMenu = nullptr;
    QMenu* helpMenu = nullptr;
    std::vector<QAction*> recentActions;
    QStringList recentFiles;
    bool menusForDocument = false;
    FindDialog* findDialog = nullptr;
    std::unique_ptr<TextSearch> search;
    COrvDoc* searchedDocument = nullptr;
    std::unique_ptr<ViewComfort> comfort;
};
