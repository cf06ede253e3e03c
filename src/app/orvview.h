#pragma once

#include "editor/navigation.h"
#include "editor/pageviewports.h"

#include <QWidget>

class CPage;
class COrvDoc;
class EditScrollBars;
class EditWidget;
struct PageObjectRef;
class EditorServices;
class QTabBar;

// A window on a document: the page tabs (shown with two pages or more) above the editing
// widget. It keeps both in step with the document and handles the commands that act on the
// document's pages as a whole; the editing commands go to its control.
class COrvView : public QWidget {
    Q_OBJECT

  public:
    COrvView(COrvDoc& document, EditorServices& services, QWidget* parent = nullptr);
    ~COrvView() override;

    COrvDoc& Document() { return document; }
    EditWidget& Editor() { return *editor; }
    QTabBar& PageTabs() { return *pageTabs; }

    // Rebuilds the tabs from the pages, keeps the page shown when it is still in the document
    // (else the first page), and rebuilds the display font.
    void OnUpdate();
    // Runs a command of the view or of its control; false for one it does not handle.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // Shows page (its tab chosen), then selects target alone on it and centres it. Changes
    // nothing when page is not a page of the document or target is not on it.
    void RevealObject(CPage* page, const PageObjectRef& target);
    EditScrollBars& ScrollBars() { return *scrollBars; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnTabChosen(int index);
    void Undo();
    void ChangePageOrder();
    void UndoPageDelete();
    void CheckPage();
    void CheckDocument();

    COrvDoc& document;
    QTabBar* pageTabs;
    EditWidget* editor;
    EditScrollBars* scrollBars;
    EditorServices& services;
    PageViewports viewports;
    bool rebuildingTabs = false;
};
