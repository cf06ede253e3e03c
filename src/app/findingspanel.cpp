/*
 * A dock that lists the findings of a check on one document. Row i of the list is findings[i], and
 * choosing a row calls onChosen with the document and that finding. Forget clears the panel when
 * its document closes, so the stored pointer never outlives the document.
 */
#include "app/findingspanel.h"

#include "app/textcodec.h"

#include <QListWidget>

FindingsPanel::FindingsPanel(QWidget* parent)
    : QDockWidget("Findings", parent), list(new QListWidget) {
    setObjectName("findingsPanel");
    list->setObjectName("findingsList");
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    setWidget(list);
    connect(list, &QListWidget::currentRowChanged, this, &FindingsPanel::OnRowChosen);
    // A click on the line already chosen shows its object again.
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnRowChosen(list->row(item)); });
}

void FindingsPanel::Show(COrvDoc& shown, std::vector<ListedFinding> found) {
    // Signals are blocked, so clearing and refilling the list fires no row change against stale
    // findings.
    QSignalBlocker quiet(list);
    list->clear();
    document = &shown;
    findings = std::move(found);
    for (const ListedFinding& finding : findings) {
        list->addItem(ToQString(finding.line));
    }
    if (findings.empty()) {
        list->addItem("No findings");
        // The placeholder row has no flags, so it cannot be chosen. With no findings, row 0 also
        // fails the bounds check in OnRowChosen.
        list->item(0)->setFlags(Qt::NoItemFlags);
    }
    show();
    raise();
}

void FindingsPanel::Forget(const COrvDoc& closing) {
    // Only the closing of the document shown clears the list; closing any other document leaves it
    // as it is.
    if (document != &closing) {
        return;
    }
    QSignalBlocker quiet(list);
    list->clear();
    findings.clear();
    document = nullptr;
}

void FindingsPanel::OnRowChosen(int row) {
    // Rows outside the findings are ignored, as are the -1 of a cleared list and a missing
    // onChosen.
    if (document == nullptr || row < 0 || row >= static_cast<int>(findings.size()) || !onChosen) {
        return;
    }
    onChosen(*document, findings[static_cast<size_t>(row)]);
}
