/*
 * Builds a Qt dialog for each of the editor core's property dialog objects. Each Exec function
 * makes its fields through CheckedDialog under the logic's control ids and fills them from the
 * logic's values. It then installs a check that copies every field back before calling OnOK
 * through ApplyOrSelect, which selects the field named by failedControl on a refusal and keeps the
 * window open. Fields are written back on every OK attempt, refused ones included. Run fixes the
 * size constraint and runs the dialog modally.
 */
#include "app/dialogs/propertydialogs.h"

#include "app/dialogs/checkeddialog.h"
#include "app/textcodec.h"
#include "editor/componentdialog.h"
#include "editor/documentdialog.h"
#include "editor/pagedialog.h"
#include "editor/pindialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Hands the values to the dialog's logic; on a refusal the field it names is selected and the
// window stays open.
template <class Logic>
bool ApplyOrSelect(CheckedDialog& window, Logic& dialog, MessageSink& messages) {
    // True lets CheckedDialog::accept close the window.
    if (dialog.OnOK(messages)) {
        return true;
    }
    // failedControl is read only after a refusal; an id with no field is ignored by Select.
    window.Select(dialog.failedControl);
    return false;
}

void Fill(QComboBox* box, const std::vector<std::string>& items, const std::string& value) {
    for (const std::string& item : items) {
        box->addItem(ToQString(item));
    }
    // The current value picks its item when it is in the list. Otherwise an editable box shows it
    // as typed text and a fixed box shows no selection, e.g. a stored alignment missing from the
    // list leaves the box blank.
    int index = CComponentDialog::FindItem(items, value);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else if (box->isEditable()) {
        box->setEditText(ToQString(value));
    } else {
        box->setCurrentIndex(-1);
    }
}

// The check box is not added to fields, so Select cannot focus it; any nonzero value checks it.
QCheckBox* AddCheck(CheckedDialog& window, int controlId, const char* text, int value) {
    auto* box = new QCheckBox(text, &window);
    box->setObjectName(QString::number(controlId));
    box->setChecked(value != 0);
    return box;
}

// A label for a field: Alt+letter is not offered, as in the original forms.
QLabel* Label(const char* text, QWidget* buddy) {
    // Made without a parent; adding it to a layout of the window reparents it.
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// The dialog keeps its natural size; only the width of its fields may grow.
int Run(CheckedDialog& window) {
    // SetMinimumSize makes the layout's minimum size the window's minimum, so the user cannot
    // shrink it below its fields.
    window.layout()->setSizeConstraint(QLayout::SetMinimumSize);
    return window.exec();
}

} // namespace

bool ExecComponentDialog(QWidget* parent, CComponentDialog& dialog, MessageSink& messages) {
    using D = CComponentDialog;
    // The caption comes from the logic, unlike the fixed titles of the other dialogs.
    CheckedDialog window(parent, ToQString(dialog.Caption()));
    QLineEdit* title = window.AddField(D::IDC_TITLE, ToQString(dialog.m_title));
    QLineEdit* inner = window.AddField(D::IDC_INNER_TEXT, ToQString(dialog.m_innerText));
    // Orientation is the one editable choice: a typed orientation not in the list is kept as text
    // and handed to OnOK.
    QComboBox* orientation = window.AddChoice(D::IDC_ORIENTATION, true);
    QComboBox* titleSide = window.AddChoice(D::IDC_TITLE_SIDE, false);
    QComboBox* titleAlign = window.AddChoice(D::IDC_TITLE_ALIGN, false);
    QComboBox* hAlign = window.AddChoice(D::IDC_IN_H_ALIGN, false);
    QComboBox* vAlign = window.AddChoice(D::IDC_IN_V_ALIGN, false);
    Fill(orientation, D::OrientationItems(), dialog.m_orientation);
    Fill(titleSide, D::TitleSideItems(), dialog.m_titleSide);
    Fill(titleAlign, D::TitleAlignItems(), dialog.m_titleAlign);
    Fill(hAlign, D::InnerHAlignItems(), dialog.m_inHAlign);
    Fill(vAlign, D::InnerVAlignItems(), dialog.m_inVAlign);
    QCheckBox* revertTitle =
        AddCheck(window, D::IDC_REVERT_TITLE, "Title revert orientation", dialog.m_revertTitle);
    QCheckBox* revertInner =
        AddCheck(window, D::IDC_REVERT_INNER, "Inner text revert", dialog.m_revertInner);
    QCheckBox* noTitle = AddCheck(window, D::IDC_NO_TITLE, "No title required", dialog.m_noTitle);

    // Two columns: the component's own settings on the left, the inner text's position on the
    // right; the two texts span both.
    auto* grid = new QGridLayout;
    grid->addWidget(Label("Title", title), 0, 0);
    grid->addWidget(title, 0, 1, 1, 4);
    grid->addWidget(Label("Inner text", inner), 1, 0);
    grid->addWidget(inner, 1, 1, 1, 4);
    grid->addWidget(Label("Orientation", orientation), 2, 0);
    grid->addWidget(orientation, 2, 1);
    grid->addWidget(new QLabel("Inner text position :"), 2, 3, 1, 2);
    grid->addWidget(Label("Title side", titleSide), 3, 0);
    grid->addWidget(titleSide, 3, 1);
    grid->addWidget(Label("h align", hAlign), 3, 3);
    grid->addWidget(hAlign, 3, 4);
    grid->addWidget(Label("Title align", titleAlign), 4, 0);
    grid->addWidget(titleAlign, 4, 1);
    grid->addWidget(Label("v align", vAlign), 4, 3);
    grid->addWidget(vAlign, 4, 4);
    // The empty column 2 and row 5 make the gaps between the two halves and above the check boxes.
    grid->setColumnMinimumWidth(2, 12);
    grid->setRowMinimumHeight(5, 6);
    grid->addWidget(revertTitle, 6, 0, 1, 2);
    grid->addWidget(noTitle, 6, 3, 1, 2);
    grid->addWidget(revertInner, 7, 0, 1, 2);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(grid);
    AddOkButton(window, layout);

    window.check = [&]() {
        dialog.m_title = FromQString(title->text());
        dialog.m_innerText = FromQString(inner->text());
        // currentText of a fixed box with no selection is empty, so a value that matched no item
        // comes back empty.
        dialog.m_orientation = FromQString(orientation->currentText());
        dialog.m_titleSide = FromQString(titleSide->currentText());
        dialog.m_titleAlign = FromQString(titleAlign->currentText());
        dialog.m_inHAlign = FromQString(hAlign->currentText());
        dialog.m_inVAlign = FromQString(vAlign->currentText());
        dialog.m_revertTitle = revertTitle->isChecked() ? 1 : 0;
        dialog.m_revertInner = revertInner->isChecked() ? 1 : 0;
        dialog.m_noTitle = noTitle->isChecked() ? 1 : 0;
        return ApplyOrSelect(window, dialog, messages);
    };
    return Run(window) == QDialog::Accepted;
}

bool ExecPinDialog(QWidget* parent, CPinDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, "Connection Point properties");
    QLineEdit* inner = window.AddField(CPinDialog::IDC_INNER_TEXT, ToQString(dialog.m_innerText));
    QLineEdit* outer = window.AddField(CPinDialog::IDC_OUTER_TEXT, ToQString(dialog.m_outerText));
    // Inner text is at least 30 average characters wide, and the form's field column follows it.
    inner->setMinimumWidth(inner->fontMetrics().averageCharWidth() * 30);
    auto* form = new QFormLayout;
    form->addRow("Inner text", inner);
    form->addRow("Outer text", outer);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addSpacing(12);
    AddOkButton(window, layout);
    window.check = [&]() {
        dialog.m_innerText = FromQString(inner->text());
        dialog.m_outerText = FromQString(outer->text());
        return ApplyOrSelect(window, dialog, messages);
    };
    return Run(window) == QDialog::Accepted;
}

bool ExecPageDialog(QWidget* parent, CPageDialog& dialog, MessageSink& messages) {
    CheckedDialog window(parent, "Page properties");
    QLineEdit* name = window.AddField(CPageDialog::IDC_NAME, ToQString(dialog.nameText));
    QLineEdit* width = window.AddField(CPageDialog::IDC_WIDTH, ToQString(dialog.widthText));
    QLineEdit* height = window.AddField(CPageDialog::IDC_HEIGHT, ToQString(dialog.heightText));
    // The name field is at least 24 average characters wide; width and height sit in a group box
    // of their own.
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 24);
    auto* form = new QFormLayout;
    form->addRow("Page name", name);
    auto* group = new QGroupBox("Size override");
    auto* sizes = new QFormLayout(group);
    sizes->addRow("Width", width);
    sizes->addRow("Height", height);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addWidget(group);
    AddOkButton(window, layout);
    window.check = [&]() {
        dialog.nameText = FromQString(name->text());
        dialog.widthText = FromQString(width->text());
        dialog.heightText = FromQString(height->text());
        return ApplyOrSelect(window, dialog, messages);
    };
    return Run(window) == QDialog::Accepted;
}

bool ExecDocumentDialog(QWidget* parent, CDocumentDialog& dialog, MessageSink& messages) {
    using D = CDocumentDialog;
    CheckedDialog window(parent, "Document properties");
    QLineEdit* name = window.AddField(D::IDC_NAME, ToQString(dialog.nameText));
    QLineEdit* width = window.AddField(D::IDC_WIDTH, ToQString(dialog.widthText));
    QLineEdit* height = window.AddField(D::IDC_HEIGHT, ToQString(dialog.heightText));
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 30);
    auto* form = new QFormLayout;
    form->addRow("Doc Name", name);
    form->addRow("Width", width);
    form->addRow("Height", height);

    auto* group = new QGroupBox("Font");
    auto* label = new QLabel(group);
    // The font label and button are named after their ids like the fields, but are not in fields,
    // so Select cannot reach them.
    label->setObjectName(QString::number(D::IDC_FONT_LABEL));
    auto* modify = new QPushButton("Modify Font", group);
    modify->setObjectName(QString::number(D::IDC_MODIFY_FONT));
    // Focusing the font button does not take the default role from OK.
    modify->setAutoDefault(false);
    auto* fontLayout = new QVBoxLayout(group);
    fontLayout->addWidget(label);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(modify);
    fontLayout->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(form);
    layout->addWidget(group);
    AddOkButton(window, layout);

    // The label text depends on the window's vertical dpi and is rebuilt after each chosen font.
    auto updateLabel = [&]() { label->setText(ToQString(dialog.FontLabel(window.logicalDpiY()))); };
    updateLabel();
    QObject::connect(modify, &QPushButton::clicked, &window, [&]() {
        QFont start(ToQString(dialog.m_fontName));
        // FontChooserHeight is negated into a pixel size and clamped to 1..65536, e.g. -16 opens
        // the chooser at 16 pixels; a zero or positive height opens it at 1 pixel.
        start.setPixelSize(std::clamp(-dialog.FontChooserHeight(), 1, 1 << 16));
        bool chosen = false;
        QFont font = QFontDialog::getFont(&chosen, start, &window, "Font");
        // Cancel in the chooser leaves the document's font as it was.
        if (!chosen) {
            return;
        }
        // The chooser speaks points; the document keeps character heights in pixels.
        int pixels =
            font.pixelSize() > 0
                ? font.pixelSize()
                : static_cast<int>(std::lround(font.pointSizeF() * window.logicalDpiY() / 72));
        // A font given in points converts at the window's dpi, e.g. 12 pt at 96 dpi is 16 pixels;
        // the height goes back negative and at least 1 pixel.
        dialog.OnFontChosen(-std::max(pixels, 1), FromQString(font.family()));
        updateLabel();
    });
    // The font is not in this check: OnFontChosen has already handed it to the logic.
    window.check = [&]() {
        dialog.nameText = FromQString(name->text());
        dialog.widthText = FromQString(width->text());
        dialog.heightText = FromQString(height->text());
        return ApplyOrSelect(window, dialog, messages);
    };
    return Run(window) == QDialog::Accepted;
}
