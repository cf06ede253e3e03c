/*
 * Builds the View commands, their toolbar and the two dock panels in the constructor, then routes
 * their signals. The fit actions go to the active view's control. The toggles write their field of
 * options and the settings, and grid and smooth also repaint every view. A finding chosen in the
 * panel is revealed in a window of its document. The main window reaches the panels through the
 * forwarding methods and reads the switches through Options().
 */
#include "app/viewcomfort.h"

#include "app/editwidget.h"
#include "app/findingspanel.h"
#include "app/librarypanel.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "editor/findinglist.h"
#include "persist/componentlibrary.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QToolBar>

#include <functional>

namespace {

const char* const kSettingsGroup = "View";
const char* const kGoneFinding = "The object of this finding has changed or gone since the "
                                 "check: check again to list what is found now.";

// A 16-pixel icon drawn by paint on white paper with a dark pen.
QIcon DrawnIcon(const std::function<void(QPainter&)>& paint) {
    // The pixmap starts transparent, so only what paint draws shows. The pen is one pixel of dark
    // grey unless paint sets its own.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    paint(painter);
    return QIcon(pixmap);
}

// Both variants show a white page; page adds a blue frame around it, while the other draws a blue
// bracket on the page.
QIcon FitIcon(bool page) {
    return DrawnIcon([page](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawRect(3, 2, 9, 11);
        p.setPen(QPen(QColor(30, 90, 200), 1));
        if (page) {
            p.drawRect(1, 0, 13, 15);
        } else {
            p.drawLine(5, 5, 10, 5);
            p.drawLine(5, 5, 5, 10);
            p.drawLine(5, 10, 10, 10);
        }
    });
}

QIcon GridIcon() {
    return DrawnIcon([](QPainter& p) {
        // Dots at 2, 6, 10 and 14 on each axis give a 4 by 4 grid of 16 points.
        for (int y = 2; y < 16; y += 4) {
            for (int x = 2; x < 16; x += 4) {
                p.drawPoint(x, y);
            }
        }
    });
}

QIcon SmoothIcon() {
    return DrawnIcon([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // Half-pixel corners put the one-pixel antialiased circle on pixel centres.
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    });
}

QIcon OrthogonalIcon() {
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(30, 90, 200), 2));
        p.drawLine(2, 3, 12, 3);
        p.drawLine(12, 3, 12, 13);
    });
}

} // namespace

ViewComfort::ViewComfort(MainWindow& frame, QMenu& viewMenu, CComponentLibrary& typeLibrary,
                         TypeImageCache& images, QComboBox& typeBox)
    : window(frame), library(typeLibrary) {
    fitPage = new QAction(FitIcon(true), "Fit page", &window);
    fitPage->setShortcut(QKeySequence("Ctrl+0"));
    fitPage->setStatusTip("Show the whole page");
    connect(fitPage, &QAction::triggered, this, [this]() {
        // With no active view the command does nothing.
        if (COrvView* view = window.ActiveView()) {
            view->Editor().Ctrl().FitPage();
        }
    });
    fitDrawing = new QAction(FitIcon(false), "Fit drawing", &window);
    fitDrawing->setShortcut(QKeySequence("Ctrl+Shift+0"));
    fitDrawing->setStatusTip("Show everything drawn on the page");
    connect(fitDrawing, &QAction::triggered, this, [this]() {
        if (COrvView* view = window.ActiveView()) {
            view->Editor().Ctrl().FitDrawing();
        }
    });
    // Each toggle starts from the stored setting and is tied to one field of options. Grid and
    // smooth default to on, orthogonal to off.
    grid = AddToggle("Grid", "Grid", true, options.grid);
    grid->setIcon(GridIcon());
    grid->setStatusTip("Show the grid's dots where they stand far enough apart");
    smooth = AddToggle("Smooth drawing", "SmoothDrawing", true, options.smoothDrawing);
    smooth->setIcon(SmoothIcon());
    smooth->setStatusTip("Draw lines and texts smoothed on the screen");
    orthogonal = AddToggle("Orthogonal wires", "OrthogonalWires", false, options.orthogonalWires);
    orthogonal->setIcon(OrthogonalIcon());
    orthogonal->setStatusTip("Draw new wires horizontally, then vertically");
    // Only grid and smooth trigger a repaint; toggling orthogonal just changes the option.
    for (QAction* action : {grid, smooth}) {
        connect(action, &QAction::toggled, this, [this]() { RepaintViews(); });
    }

    toolBar = window.addToolBar("View toolbar");
    // QMainWindow needs the object name to save and restore the toolbar's place; smooth is left
    // out of the toolbar and stays in the menu.
    toolBar->setObjectName("viewToolBar");
    toolBar->setIconSize(QSize(16, 16));
    for (QAction* action : {fitPage, fitDrawing, grid, orthogonal}) {
        toolBar->addAction(action);
    }

    libraryPanel = new LibraryPanel(library, images, typeBox, &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, libraryPanel);
    findingsPanel = new FindingsPanel(&window);
    window.addDockWidget(Qt::BottomDockWidgetArea, findingsPanel);
    findingsPanel->hide(); // until a check has something to list
    findingsPanel->onChosen = [this](COrvDoc& document, const ListedFinding& finding) {
        RevealFinding(document, finding);
    };

    viewMenu.addSeparator();
    for (QAction* action : {fitPage, fitDrawing}) {
        viewMenu.addAction(action);
    }
    viewMenu.addSeparator();
    for (QAction* action : {grid, smooth, orthogonal}) {
        viewMenu.addAction(action);
    }
    viewMenu.addSeparator();
    // The panels' and toolbar's own show/hide actions are renamed with mnemonics and put in the
    // menu.
    QAction* showLibrary = libraryPanel->toggleViewAction();
    showLibrary->setText("&Library");
    QAction* showFindings = findingsPanel->toggleViewAction();
    showFindings->setText("&Findings");
    viewMenu.addAction(showLibrary);
    viewMenu.addAction(showFindings);
    QAction* showViewBar = toolBar->toggleViewAction();
    showViewBar->setText("&View Toolbar");
    viewMenu.addAction(showViewBar);
}

QAction* ViewComfort::AddToggle(const QString& text, const char* key, bool byDefault,
                                bool& option) {
    auto* action = new QAction(text, &window);
    action->setCheckable(true);
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    // A missing key falls back to byDefault.
    option = settings.value(key, byDefault).toBool();
    action->setChecked(option);
    QString settingsKey = key;
    // The lambda holds option by reference, so the bound field must outlive the action. Because
    // this is the connection's context, the connection ends when this object is destroyed. Each
    // change is written to the settings at once.
    connect(action, &QAction::toggled, this, [settingsKey, &option](bool on) {
        option = on;
        QSettings changed;
        changed.beginGroup(kSettingsGroup);
        changed.setValue(settingsKey, on);
    });
    return action;
}

void ViewComfort::RepaintViews() {
    for (const auto& document : window.Documents()) {
        for (COrvView* view : document->views) {
            // update only schedules a repaint of each view of every open document.
            view->Editor().update();
        }
    }
}

void ViewComfort::LibraryChanged() {
    libraryPanel->Fill();
}

void ViewComfort::ShowFindings(COrvDoc& document, std::vector<ListedFinding> findings) {
    findingsPanel->Show(document, std::move(findings));
}

void ViewComfort::DocumentClosed(const COrvDoc& document) {
    findingsPanel->Forget(document);
}

CComponentType* ViewComfort::LibraryType(int index, const std::string& name) const {
    // An index outside the list gives null. So does an index that now points at a type with
    // another name.
    if (index < 0 || static_cast<size_t>(index) >= library.types.size()) {
        return nullptr;
    }
    CComponentType* type = library.types[static_cast<size_t>(index)].get();
    return type->name == name ? type : nullptr;
}

void ViewComfort::RevealFinding(COrvDoc& document, const ListedFinding& finding) {
    bool open = false;
    // The document is looked for among those the window still holds; one no longer held, or one
    // without a view, is left alone.
    for (const auto& held : window.Documents()) {
        open = open || held.get() == &document;
    }
    if (!open || document.views.empty()) {
        return;
    }
    COrvView* view = window.ActiveView();
    // The active view is used if it shows this document; otherwise the document's first view is
    // used and its subwindow is made active.
    if (view == nullptr || &view->Document() != &document) {
        view = document.views.front();
        window.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    }
    // The finding is resolved against the current diagram; an empty reference produces the message
    // instead of a jump.
    PageObjectRef target = ResolveFinding(document.diagram, finding);
    if (IsEmpty(target)) {
        window.ShowUserMessage(kGoneFinding);
        return;
    }
    view->RevealObject(finding.page, target);
    window.CommandStatesChanged();
}
