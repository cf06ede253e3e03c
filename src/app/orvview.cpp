#include "app/orvview.h"

#include "app/commandtable.h"
#include "app/editwidget.h"
#include "app/orvdoc.h"
#include "app/textcodec.h"
#include "editor/pageobject.h"
#include "model/documentcheck.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/pagecheck.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

COrvView::COrvView(COrvDoc& doc, EditorServices& services, QWidget* parent)
    : QWidget(parent), document(doc), pageTabs(new QTabBar(this)),
      editor(new EditWidget(services, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageTabs);
    layout->addWidget(editor, 1);
    pageTabs->setExpanding(false);
    pageTabs->setDrawBase(true);
    pageTabs->hide();
    connect(pageTabs, &QTabBar::currentChanged, this, &COrvView::OnTabChosen);
    editor->onUpdateAllViews = [this]() { document.UpdateAllViews(); };
    document.views.push_back(this);
    setFocusProxy(editor);
}

COrvView::~COrvView() {
    auto& views = document.views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void COrvView::OnUpdate() {
    COrvCtrl& ctrl = editor->Ctrl();
    CDiagram& diagram = document.diagram;
    rebuildingTabs = true;
    while (pageTabs->count() > 0) {
        pageTabs->removeTab(0);
    }
    int selected = -1;
    int index = 0;
    for (CPage* page : diagram.pages) {
        if (page == ctrl.page) {
            selected = index;
        }
        pageTabs->addTab(page->name.empty() ? QString("Page %1").arg(index + 1)
                                            : ToQString(page->name));
        ++index;
    }
    if (diagram.pages.size() < 2) {
        pageTabs->hide();
    } else {
        pageTabs->setCurrentIndex(selected < 0 ? 0 : selected);
        pageTabs->show();
    }
    rebuildingTabs = false;
    if (diagram.pages.empty()) {
        ctrl.AttachPage(nullptr);
        return;
    }
    // The page's size may have changed: attaching it again refreshes the page rectangle.
    ctrl.AttachPage(selected < 0 ? diagram.GetPageAt(0) : ctrl.page);
    ctrl.RecreateFont();
    editor->Repaint();
}

void COrvView::OnTabChosen(int index) {
    if (rebuildingTabs || index < 0) {
        return;
    }
    editor->Ctrl().AttachPage(document.diagram.GetPageAt(index));
}

void COrvView::Undo() {
    editor->Ctrl().Undo();
}

void COrvView::ChangePageOrder() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.page == nullptr || ctrl.IsGestureActive()) {
        return;
    }
    if (document.diagram.pages.size() > 1) {
        document.diagram.SetModified();
    }
    document.diagram.MovePageLater(ctrl.page);
    OnUpdate();
}

void COrvView::UndoPageDelete() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.IsGestureActive()) {
        return;
    }
    CPage* restored = document.diagram.RestoreDeletedPage();
    if (restored == nullptr) {
        return;
    }
    ctrl.AttachPage(restored);
    OnUpdate();
}

void COrvView::CheckPage() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.page == nullptr || ctrl.IsGestureActive()) {
        return;
    }
    CheckCounters counters;
    ctrl.page->Check(counters);
    // The findings are selected: show them at once, before the report.
    editor->Repaint();
    ShowMessage(FormatCheckReport(counters));
}

void COrvView::CheckDocument() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.IsGestureActive()) {
        return;
    }
    CheckCounters counters;
    CheckPages(document.diagram.pages, counters);
    editor->Repaint();
    ShowMessage(FormatCheckReport(counters));
}

bool COrvView::OnCommand(int id) {
    COrvCtrl& ctrl = editor->Ctrl();
    switch (id) {
    case ID_EDIT_COPY:
        ctrl.OnCopy();
        return true;
    case ID_EDIT_PASTE:
        ctrl.OnPaste();
        return true;
    case ID_EDIT_UNDO:
        Undo();
        return true;
    case ID_EDIT_REDO:
        ctrl.Redo();
        return true;
    case ID_CHANGE_PAGE_ORDER:
        ChangePageOrder();
        return true;
    case ID_UNDO_PAGE_DELETE:
        UndoPageDelete();
        return true;
    case ID_ZOOM_IN:
        ctrl.ZoomIn();
        return true;
    case ID_ZOOM_OUT:
        ctrl.ZoomOut();
        return true;
    case ID_PAN:
        ctrl.panMode = ctrl.panMode != 0 ? 0 : 1;
        editor->Repaint();
        return true;
    case ID_CHECK_PAGE:
        CheckPage();
        return true;
    case ID_CHECK_DOCUMENT:
        CheckDocument();
        return true;
    default:
        return ctrl.OnCommand(id);
    }
}

bool COrvView::IsCommandEnabled(int id) const {
    const COrvCtrl& ctrl = editor->Ctrl();
    switch (id) {
    case ID_EDIT_UNDO:
        return ctrl.CanUndo();
    case ID_EDIT_REDO:
        return ctrl.CanRedo();
    case ID_UNDO_PAGE_DELETE:
        return !document.diagram.deletedPages.empty();
    default:
        return true;
    }
}

void COrvView::RevealObject(CPage* page, const PageObjectRef& object) {
    const auto& pages = document.diagram.pages;
    auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end()) {
        return;
    }
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.page != page) {
        int index = static_cast<int>(std::distance(pages.begin(), found));
        if (index < pageTabs->count()) {
            pageTabs->setCurrentIndex(index); // attaches the page
        }
        if (ctrl.page != page) {
            ctrl.AttachPage(page);
        }
    }
    ctrl.RevealObject(object);
    editor->setFocus();
}

bool COrvView::IsCommandChecked(int id) const {
    return id == ID_PAN && editor->Ctrl().panMode != 0;
}

void COrvView::keyPressEvent(QKeyEvent* event) {
    // The view's own keys reach the control too, whichever of the two has the focus.
    if (!editor->ForwardKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}
