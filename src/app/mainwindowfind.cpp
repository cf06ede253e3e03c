// The main frame's Find: Edit > Find... opens the dialog, a search covers every page of the
// active document, and choosing a match (or F3 for the next) shows it in a view.
#include "app/commandtable.h"
#include "app/dialogs/finddialog.h"
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/orvview.h"
#include "app/textcodec.h"
#include "editor/pageobject.h"
#include "editor/textsearch.h"
#include "model/component.h"
#include "model/page.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

// The dialog is made once and kept. Its signals run a search and show a chosen match. Without an
// active document it does not open.
void MainWindow::ShowFindDialog() {
    if (ActiveDocument() == nullptr) {
        return;
    }
    if (findDialog == nullptr) {
        findDialog = new FindDialog(this);
        connect(findDialog, &FindDialog::findRequested, this, &MainWindow::RunFind);
        connect(findDialog, &FindDialog::matchChosen, this, &MainWindow::ShowFindMatch);
        // F3 works in the dialog too.
        findDialog->addAction(Action(ID_FIND_NEXT));
    }
    findDialog->show();
    findDialog->raise();
    findDialog->activateWindow();
}

// Searches the active document and remembers it in searchedDocument, so a match chosen later is
// shown there even if another document has become active. Page names follow the view's tabs, so an
// unnamed third page is listed as Page 3.
void MainWindow::RunFind(const QString& text) {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr || findDialog == nullptr) {
        return;
    }
    if (search == nullptr) {
        search = std::make_unique<TextSearch>();
    }
    search->Run(document->diagram, FromQString(text));
    searchedDocument = document;
    QStringList pageNames;
    int number = 0;
    for (const CPage* page : document->diagram.pages) {
        ++number;
        pageNames.append(page->name.empty() ? QString("Page %1").arg(number)
                                            : ToQString(page->name));
    }
    findDialog->ShowMatches(*search, pageNames);
}

// Each match is resolved again against the current diagram before it is shown. A failed resolve
// leaves the current match unchanged and asks for a new search.
void MainWindow::ShowFindMatch(int index) {
    // The searched document may have been closed since.
    auto open = std::find_if(documents.begin(), documents.end(), [this](const auto& document) {
        return document.get() == searchedDocument;
    });
    if (search == nullptr || open == documents.end() || index < 0) {
        return;
    }
    ResolvedMatch match;
    if (!search->Resolve(searchedDocument->diagram, static_cast<size_t>(index), match)) {
        if (findDialog != nullptr) {
            findDialog->SetStatus("That text has changed or gone since the search: find again");
        }
        return;
    }
    search->SetCurrent(index);
    // A view of the searched document, brought forward when another one is active.
    COrvView* view = ActiveView();
    if (view == nullptr || &view->Document() != searchedDocument) {
        if (searchedDocument->views.empty()) {
            return;
        }
        view = searchedDocument->views.front();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            mdiArea->setActiveSubWindow(frame);
        }
    }
    PageObjectRef object;
    object.component = match.component;
    object.point = match.pin;
    view->RevealObject(match.page, object);
    if (findDialog != nullptr) {
        findDialog->SetCurrentMatch(index);
        // The status counts from one, so index 0 of 5 matches shows Match 1 of 5.
        findDialog->SetStatus(
            QString("Match %1 of %2").arg(index + 1).arg(search->Matches().size()));
    }
    CommandStatesChanged();
}

// With no search or no matches, F3 opens the dialog instead. Otherwise the search's Next gives the
// index to show.
void MainWindow::FindNext() {
    if (search == nullptr || search->Matches().empty()) {
        ShowFindDialog();
        return;
    }
    ShowFindMatch(search->Next());
}
