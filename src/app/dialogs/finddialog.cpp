/*
 * Shows the matches of a search in a list and reports the user's requests as signals.
 * FindResultsModel keeps a pointer to the TextSearch given to ShowMatches and reads its matches on
 * each call, so that search must outlive the next Reset. The Find button and Return both emit
 * findRequested. Picking a row emits matchChosen, except while ShowMatches or SetCurrentMatch
 * moves the selection, which the following flag marks.
 */
#include "app/dialogs/finddialog.h"

#include "app/textcodec.h"
#include "editor/textsearch.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QVBoxLayout>

// The matches as rows of three columns: page, text and where in the component it stands. The
// rows are made as the view asks for them, so a search with many matches lists at once.
class FindResultsModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(const TextSearch* shown, const QStringList& names) {
        // Bracketing the switch with begin and end of the reset makes attached views drop their
        // rows and ask again for the new count and data.
        beginResetModel();
        search = shown;
        pageNames = names;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        // No rows until a search is shown, and none below any row, since the table is flat.
        return parent.isValid() || search == nullptr ? 0
                                                     : static_cast<int>(search->Matches().size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || search == nullptr || !index.isValid()) {
            return {};
        }
        const TextMatch& match = search->Matches()[static_cast<size_t>(index.row())];
        switch (index.column()) {
        case 0:
            // A page index past the names gives an empty cell instead of reading out of range;
            // e.g. a match on page 3 with two names shows blank.
            return match.pageIndex < pageNames.size() ? pageNames[match.pageIndex] : QString();
        case 1:
            // A text of several lines shows on one.
            return ToQString(match.text).replace(QRegularExpression("[\r\n]+"), " ");
        default:
            // Column 2 and any higher column describe where the match stands in its component.
            return ToQString(TextSearch::DescribeField(match));
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        static const char* const titles[] = {"Page", "Text", "Found in"};
        return section >= 0 && section < 3 ? QString(titles[section]) : QString();
    }

  private:
    const TextSearch* search = nullptr;
    QStringList pageNames;
};

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent), input(new QLineEdit(this)), findButton(new QPushButton("&Find", this)),
      results(new QTreeView(this)), status(new QLabel(this)), model(new FindResultsModel(this)) {
    setWindowTitle("Find");
    setObjectName("findDialog");
    input->setObjectName("findText");
    results->setObjectName("findResults");
    status->setObjectName("findStatus");
    findButton->setDefault(true);
    results->setModel(model);
    results->setRootIsDecorated(false);
    results->setUniformRowHeights(true);
    results->setSelectionMode(QAbstractItemView::SingleSelection);
    results->setSelectionBehavior(QAbstractItemView::SelectRows);
    results->header()->setStretchLastSection(true);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Fi&nd what:", this));
    row->addWidget(input, 1);
    row->addWidget(findButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(results, 1);
    layout->addWidget(status);
    resize(520, 360);

    // The button and Return both send the box's current text, even when it is empty; the receiver
    // decides what an empty search means.
    connect(findButton, &QPushButton::clicked, this,
            [this]() { Q_EMIT findRequested(input->text()); });
    connect(input, &QLineEdit::returnPressed, this,
            [this]() { Q_EMIT findRequested(input->text()); });
    connect(results->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Moves made while following is set come from ShowMatches or SetCurrentMatch and
                // are not reported back.
                if (!following && current.isValid()) {
                    Q_EMIT matchChosen(current.row());
                }
            });
    // Activation reports the row even when it is already current, which the row-change handler
    // would not do.
    connect(results, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            Q_EMIT matchChosen(index.row());
        }
    });
}

QString FindDialog::Text() const {
    return input->text();
}

void FindDialog::ShowMatches(const TextSearch& search, const QStringList& pageNames) {
    // Resetting the model can move the current row; the flag keeps that from emitting matchChosen.
    following = true;
    model->Reset(&search, pageNames);
    following = false;
    size_t count = search.Matches().size();
    // No match shows "No text holds" with the search's needle, one shows "1 match", twelve show
    // "12 matches".
    SetStatus(count == 0   ? QString("No text holds \"%1\"").arg(ToQString(search.Needle()))
              : count == 1 ? QString("1 match")
                           : QString("%1 matches").arg(count));
}

void FindDialog::SetCurrentMatch(int index) {
    // Setting the row from code would otherwise fire currentRowChanged and ask for the same match
    // again.
    following = true;
    QModelIndex row = model->index(index, 0);
    results->setCurrentIndex(row);
    results->scrollTo(row);
    following = false;
}

void FindDialog::SetStatus(const QString& text) {
    status->setText(text);
}

QString FindDialog::Status() const {
    return status->text();
}
