/*
 * Shows one document's pages in an editor with page tabs and scroll bars, and passes commands on
 * to the editor's control. OnUpdate rebuilds the tabs from the diagram and attaches a page again.
 * Choosing a tab attaches its page through viewports, which forgets pages that are neither in the
 * diagram nor among its deleted pages. Each view is listed in document.views while it lives. Page
 * order, page undelete and the checks do nothing during an active gesture.
 */
#include "app/orvview.h"

#include "app/commandtable.h"
#include "app/editorservices.h"
#include "app/editscrollbars.h"
#include "app/editwidget.h"
#include "app/orvdoc.h"
#include "app/textcodec.h"
#include "editor/findinglist.h"
#include "editor/pageobject.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/pagecheck.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

// The tabs span the top row, the editor sits beside its vertical bar, and the horizontal bar goes
// below. The tabs stay hidden until the diagram has two pages.
COrvView::COrvView(COrvDoc& doc, EditorServices& editorServices, QWidget* parent)
    : QWidget(parent), document(doc), pageTabs(new QTabBar(this)),
      editor(new EditWidget(editorServices, this)), scrollBars(new EditScrollBars(*editor, this)),
      services(editorServices), viewports(!doc.path.isEmpty()) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageTabs, 0, 0, 1, 2);
    layout->addWidget(editor, 1, 0);
    layout->addWidget(scrollBars->Vertical(), 1, 1);
    layout->addWidget(scrollBars->Horizontal(), 2, 0);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    editor->onViewChanged = [this]() { scrollBars->Sync(); };
    pageTabs->setExpanding(false);
    pageTabs->setDrawBase(true);
    pageTabs->hide();
    connect(pageTabs, &QTabBar::currentChanged, this, &COrvView::OnTabChosen);
    editor->onUpdateAllViews = [this]() { document.UpdateAllViews(); };
    // Added here and removed in the destructor. UpdateAllViews and the main window's close logic
    // work from this list.
    document.views.push_back(this);
    setFocusProxy(editor);
}

COrvView::~COrvView() {
    auto& views = document.views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

// rebuildingTabs stops OnTabChosen from attaching pages while tabs are removed and added, since
// each change can emit currentChanged.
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
    // Pages in deletedPages are kept as well, so a page whose delete is undone is still known to
    // viewports.
    viewports.ForgetUnless([&diagram](const CPage* page) {
        auto held = [page](const CPage* each) { return each == page; };
        return std::any_of(diagram.pages.begin(), diagram.pages.end(), held) ||
               std::any_of(diagram.deletedPages.begin(), diagram.deletedPages.end(), held);
    });
    if (diagram.pages.empty()) {
        ctrl.AttachPage(nullptr);
        return;
    }
    // The page's size may have changed: attaching it again refreshes the page rectangle.
    viewports.Attach(ctrl, selected < 0 ? diagram.GetPageAt(0) : ctrl.page);
    ctrl.RecreateFont();
    editor->Repaint();
}

// An index of -1 arrives when the tab bar becomes empty. It and every signal sent during a rebuild
// are ignored.
void COrvView::OnTabChosen(int index) {
    if (rebuildingTabs || index < 0) {
        return;
    }
    viewports.Attach(editor->Ctrl(), document.diagram.GetPageAt(index));
}

// Does nothing when the page has left the diagram or no longer holds the target, so a stale
// reference is never revealed.
void COrvView::RevealObject(CPage* page, const PageObjectRef& target) {
    const auto& pages = document.diagram.pages;
    auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end() || !PageHolds(*page, target)) {
        return;
    }
    if (editor->Ctrl().page != page) {
        // Choosing the tab attaches the page; with one page there is no tab to choose.
        int index = static_cast<int>(std::distance(pages.begin(), found));
        if (pageTabs->count() > index && pageTabs->currentIndex() != index) {
            pageTabs->setCurrentIndex(index);
        } else {
            viewports.Attach(editor->Ctrl(), page);
        }
    }
    editor->Ctrl().RevealObject(target);
    editor->setFocus();
}

void COrvView::Undo() {
    editor->Ctrl().Undo();
}

// The diagram is marked modified only with two or more pages, since moving the only page changes
// nothing.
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

// The restored page is attached before OnUpdate, so the rebuilt tabs select it.
void COrvView::UndoPageDelete() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.IsGestureActive()) {
        return;
    }
    CPage* restored = document.diagram.RestoreDeletedPage();
    if (restored == nullptr) {
        return;
    }
    viewports.Attach(ctrl, restored);
    OnUpdate();
}

// Checks only the attached page; CheckDocument passes nullptr instead.
void COrvView::CheckPage() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.page == nullptr || ctrl.IsGestureActive()) {
        return;
    }
    CheckCounters counters;
    std::vector<ListedFinding> findings = CheckAndList(document.diagram, ctrl.page, counters);
    // The findings are selected: show them at once, before the report.
    editor->Repaint();
    services.ShowFindings(document, std::move(findings));
    ShowMessage(FormatCheckReport(counters));
}

void COrvView::CheckDocument() {
    COrvCtrl& ctrl = editor->Ctrl();
    if (ctrl.IsGestureActive()) {
        return;
    }
    CheckCounters counters;
    std::vector<ListedFinding> findings = CheckAndList(document.diagram, nullptr, counters);
    editor->Repaint();
    services.ShowFindings(document, std::move(findings));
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
        // Toggles between 0 and 1. Any nonzero value counts as on, here and in IsCommandChecked.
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
        // Commands not handled here go to the control, whose result tells the caller whether the
        // command was taken.
        return ctrl.OnCommand(id);
    }
}

// Only undo, redo and undo page delete can be disabled. Every other command counts as enabled.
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

bool COrvView::IsCommandChecked(int id) const {
    return id == ID_PAN && editor->Ctrl().panMode != 0;
}

void COrvView::keyPressEvent(QKeyEvent* event) {
    // The view's own keys reach the control too, whichever of the two has the focus.
    if (!editor->ForwardKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}
