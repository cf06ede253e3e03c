/*
 * Builds the modal dialogs whose OK runs a check before closing. Each Add function makes a field
 * as a child of the dialog and records it in fields under its control id, so that Select can later
 * focus the field a refused check names. AddOkButton connects the lone OK to accept, which asks
 * check.
 */
#include "app/dialogs/checkeddialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

CheckedDialog::CheckedDialog(QWidget* parent, const QString& caption) : QDialog(parent) {
    setWindowTitle(caption);
    setModal(true);
}

void CheckedDialog::accept() {
    // With no check set, OK closes at once; a false result leaves the dialog open and its fields
    // as typed.
    if (!check || check()) {
        QDialog::accept();
    }
}

void CheckedDialog::Select(int controlId) {
    auto found = fields.find(controlId);
    if (found == fields.end()) {
        return;
    }
    QWidget* field = found->second;
    field->setFocus(Qt::OtherFocusReason);
    // Only text widgets get their contents selected; any other field just takes the focus.
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    } else if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit()) {
        box->lineEdit()->selectAll();
    }
}

QLineEdit* CheckedDialog::AddField(int controlId, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::number(controlId));
    // A second field with the same id replaces the first in the map, so Select then reaches only
    // the later one.
    fields[controlId] = edit;
    return edit;
}

QComboBox* CheckedDialog::AddChoice(int controlId, bool editable) {
    auto* box = new QComboBox(this);
    box->setEditable(editable);
    // A typed value is the field's value, never a new item of its list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setObjectName(QString::number(controlId));
    fields[controlId] = box;
    return box;
}

QDialogButtonBox* AddOkButton(CheckedDialog& dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return buttons;
}
