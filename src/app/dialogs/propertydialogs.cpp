#include "app/dialogs/propertydialogs.h"

#include "app/textcodec.h"
#include "editor/componentdialog.h"
#include "editor/connectionlisteditor.h"
#include "editor/documentdialog.h"
#include "editor/pagedialog.h"
#include "editor/pindialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <vector>

namespace {

// A modal dialog whose OK asks a check first; a refused OK keeps it open.
class CheckedDialog : public QDialog {
  public:
    CheckedDialog(QWidget* parent, const QString& caption) : QDialog(parent) {
        setWindowTitle(caption);
        setModal(true);
    }
    std::function<bool()> check;

    void accept() override {
        if (!check || check()) {
            QDialog::accept();
        }
    }
};

QDialogButtonBox* AddButtons(QDialog& dialog, QLayout* layout, bool withCancel) {
    auto* buttons = new QDialogButtonBox(
        withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok,
        &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

QLineEdit* AddLine(QFormLayout* form, const char* label, const std::string& text) {
    auto* edit = new QLineEdit(ToQString(text));
    form->addRow(label, edit);
    return edit;
}

QComboBox* AddChoice(QFormLayout* form, const char* label, const std::vector<std::string>& items,
                     const std::string& value, bool editable) {
    auto* box = new QComboBox;
    box->setEditable(editable);
    for (const std::string& item : items) {
        box->addItem(ToQString(item));
    }
    int index = CComponentDialog::FindItem(items, value);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else if (editable) {
        box->setEditText(ToQString(value));
    }
    form->addRow(label, box);
    return box;
}

void Select(QWidget* field) {
    if (field == nullptr) {
        return;
    }
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->selectAll();
    }
}

} // namespace

bool ExecComponentDialog(QWidget* parent, CComponentDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, ToQString(dialog.Caption()));
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* title = AddLine(form, "Title", dialog.m_title);
    QLineEdit* inner = AddLine(form, "Inner text", dialog.m_innerText);
    QComboBox* orientation = AddChoice(form, "Orientation", CComponentDialog::OrientationItems(),
                                       dialog.m_orientation, true);
    QComboBox* titleSide = AddChoice(form, "Title side", CComponentDialog::TitleSideItems(),
                                     dialog.m_titleSide, false);
    QComboBox* titleAlign = AddChoice(form, "Title align", CComponentDialog::TitleAlignItems(),
                                      dialog.m_titleAlign, false);
    QComboBox* hAlign = AddChoice(form, "Inner text h align", CComponentDialog::InnerHAlignItems(),
                                  dialog.m_inHAlign, false);
    QComboBox* vAlign = AddChoice(form, "Inner text v align", CComponentDialog::InnerVAlignItems(),
                                  dialog.m_inVAlign, false);
    auto* revertTitle = new QCheckBox("Title revert orientation");
    auto* revertInner = new QCheckBox("Inner text revert");
    auto* noTitle = new QCheckBox("No title required");
    revertTitle->setChecked(dialog.m_revertTitle != 0);
    revertInner->setChecked(dialog.m_revertInner != 0);
    noTitle->setChecked(dialog.m_noTitle != 0);
    for (QCheckBox* box : {revertTitle, revertInner, noTitle}) {
        layout->addWidget(box);
    }
    AddButtons(window, layout, false);
    std::map<int, QWidget*> fields = {{CComponentDialog::IDC_TITLE, title},
                                      {CComponentDialog::IDC_INNER_TEXT, inner},
                                      {CComponentDialog::IDC_ORIENTATION, orientation},
                                      {CComponentDialog::IDC_TITLE_SIDE, titleSide},
                                      {CComponentDialog::IDC_TITLE_ALIGN, titleAlign},
                                      {CComponentDialog::IDC_IN_H_ALIGN, hAlign},
                                      {CComponentDialog::IDC_IN_V_ALIGN, vAlign}};
    window.check = [&]() {
        dialog.m_title = FromQString(title->text());
        dialog.m_innerText = FromQString(inner->text());
        dialog.m_orientation = FromQString(orientation->currentText());
        dialog.m_titleSide = FromQString(titleSide->currentText());
        dialog.m_titleAlign = FromQString(titleAlign->currentText());
        dialog.m_inHAlign = FromQString(hAlign->currentText());
        dialog.m_inVAlign = FromQString(vAlign->currentText());
        dialog.m_revertTitle = revertTitle->isChecked() ? 1 : 0;
        dialog.m_revertInner = revertInner->isChecked() ? 1 : 0;
        dialog.m_noTitle = noTitle->isChecked() ? 1 : 0;
        if (dialog.OnOK(messages)) {
            return true;
        }
        Select(fields.count(dialog.failedControl) ? fields[dialog.failedControl] : nullptr);
        return false;
    };
    return window.exec() == QDialog::Accepted;
}

bool ExecPinDialog(QWidget* parent, CPinDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, "Connection Point properties");
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* inner = AddLine(form, "Inner text", dialog.m_innerText);
    QLineEdit* outer = AddLine(form, "Outer text", dialog.m_outerText);
    AddButtons(window, layout, false);
    window.check = [&]() {
        dialog.m_innerText = FromQString(inner->text());
        dialog.m_outerText = FromQString(outer->text());
        if (dialog.OnOK(messages)) {
            return true;
        }
        Select(dialog.failedControl == CPinDialog::IDC_OUTER_TEXT ? outer : inner);
        return false;
    };
    return window.exec() == QDialog::Accepted;
}

bool ExecPageDialog(QWidget* parent, CPageDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, "Page properties");
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* name = AddLine(form, "Page name", dialog.nameText);
    auto* group = new QGroupBox("Size override");
    auto* sizes = new QFormLayout(group);
    QLineEdit* width = AddLine(sizes, "Width", dialog.widthText);
    QLineEdit* height = AddLine(sizes, "Height", dialog.heightText);
    layout->addWidget(group);
    AddButtons(window, layout, false);
    window.check = [&]() {
        dialog.nameText = FromQString(name->text());
        dialog.widthText = FromQString(width->text());
        dialog.heightText = FromQString(height->text());
        if (dialog.OnOK(messages)) {
            return true;
        }
        Select(dialog.failedControl == CPageDialog::IDC_WIDTH    ? width
               : dialog.failedControl == CPageDialog::IDC_HEIGHT ? height
                                                                 : name);
        return false;
    };
    return window.exec() == QDialog::Accepted;
}

bool ExecDocumentDialog(QWidget* parent, CDocumentDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, "Document properties");
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QLineEdit* name = AddLine(form, "Doc Name", dialog.nameText);
    QLineEdit* width = AddLine(form, "Width", dialog.widthText);
    QLineEdit* height = AddLine(form, "Height", dialog.heightText);
    auto* group = new QGroupBox("Font");
    auto* fontLayout = new QVBoxLayout(group);
    auto* label = new QLabel;
    auto* modify = new QPushButton("Modify Font");
    fontLayout->addWidget(label);
    fontLayout->addWidget(modify);
    layout->addWidget(group);
    auto updateLabel = [&]() { label->setText(ToQString(dialog.FontLabel(window.logicalDpiY()))); };
    updateLabel();
    QObject::connect(modify, &QPushButton::clicked, &window, [&]() {
        QFont start(ToQString(dialog.m_fontName));
        start.setPixelSize(std::max(-dialog.FontChooserHeight(), 1));
        bool chosen = false;
        QFont font = QFontDialog::getFont(&chosen, start, &window);
        if (chosen) {
            int pixels = font.pixelSize() > 0
                             ? font.pixelSize()
                             : static_cast<int>(font.pointSizeF() * window.logicalDpiY() / 72);
            dialog.OnFontChosen(-pixels, FromQString(font.family()));
            updateLabel();
        }
    });
    AddButtons(window, layout, false);
    window.check = [&]() {
        dialog.nameText = FromQString(name->text());
        dialog.widthText = FromQString(width->text());
        dialog.heightText = FromQString(height->text());
        if (dialog.OnOK(messages)) {
            return true;
        }
        Select(dialog.failedControl == CDocumentDialog::IDC_WIDTH    ? width
               : dialog.failedControl == CDocumentDialog::IDC_HEIGHT ? height
               : dialog.failedControl == CDocumentDialog::IDC_NAME   ? name
                                                                     : nullptr);
        return false;
    };
    return window.exec() == QDialog::Accepted;
}

bool ExecConnectionListEditor(QWidget* parent, CConnectionListEditor& editor,
                              MessageSink& messages) {
    CheckedDialog window(parent, "Edit connections");
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QPlainTextEdit;
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFont("Monospace"));
    text->setPlainText(ToQString(editor.text).remove(QChar('\r')));
    layout->addWidget(text);
    window.resize(640, 480);
    AddButtons(window, layout, true);
    window.check = [&]() {
        editor.text = FromQString(text->toPlainText().replace('\n', "\r\n"));
        return editor.OnOK(messages);
    };
    return window.exec() == QDialog::Accepted;
}
