#pragma once

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QDialogButtonBox;
class QLayout;
class QLineEdit;
class QString;

// A modal dialog whose OK asks a check first: a refused OK keeps it open. Escape and the close
// box cancel as in any dialog.
class CheckedDialog : public QDialog {
  public:
    CheckedDialog(QWidget* parent, const QString& caption);

    // Asked by OK; false keeps the dialog open.
    std::function<bool()> check;
    // The fields of the dialog by control id, for Select.
    std::map<int, QWidget*> fields;

    void accept() override;
    // Gives the field the focus with its text selected; nothing for an id without a field.
    void Select(int controlId);
    // The field's widget, named after its control id so that it can be found.
    QLineEdit* AddField(int controlId, const QString& text);
    QComboBox* AddChoice(int controlId, bool editable);
};

// The row of buttons under a property dialog: OK alone, the default button.
QDialogButtonBox* AddOkButton(CheckedDialog& dialog, QLayout* layout);
