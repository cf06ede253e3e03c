/*
 * Builds the recovery dialog from the RecoveryItem values, one row per item in the given order.
 * The two buttons end it through done with their Result value, so exec returns RESTORE or DISCARD.
 * Escape and the close box reject it, which returns 0, the value of LATER.
 */
#include "app/dialogs/recoverydialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RecoveryDialog::RecoveryDialog(QWidget* parent, const std::vector<RecoveryItem>& items)
    : QDialog(parent) {
    setWindowTitle("Recover documents");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Orv did not end cleanly last time. These documents had changes "
                                 "that were not saved:",
                                 this));
    list = new QTreeWidget(this);
    list->setObjectName("recoveryList");
    list->setHeaderLabels({"Name", "File", "Saved"});
    list->setRootIsDecorated(false);
    for (const RecoveryItem& item : items) {
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, item.name);
        // An empty file shows as "(never saved)" instead of a blank cell.
        row->setText(1, item.file.isEmpty() ? QString("(never saved)") : item.file);
        // The copy time uses the user's locale in its short form.
        row->setText(2, QLocale().toString(item.saved, QLocale::ShortFormat));
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(this);
    restore = buttons->addButton("&Restore", QDialogButtonBox::AcceptRole);
    discard = buttons->addButton("&Discard", QDialogButtonBox::DestructiveRole);
    restore->setDefault(true);
    restore->setAutoDefault(true);
    // Discard never becomes default when focused, so Return presses Restore unless Discard is
    // clicked.
    discard->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, [this]() { done(RESTORE); });
    connect(discard, &QPushButton::clicked, this, [this]() { done(DISCARD); });
    layout->addWidget(buttons);
    resize(640, 300);
}
