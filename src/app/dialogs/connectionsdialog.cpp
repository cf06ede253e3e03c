#include "app/dialogs/connectionsdialog.h"

#include "app/dialogs/checkeddialog.h"
#include "app/textcodec.h"
#include "editor/connectionlisteditor.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Lucida Console where it is installed, else the system's fixed font; 15 points either way.
QFont ConnectionListFont() {
    QFont font = QFontDatabase::families().contains("Lucida Console", Qt::CaseInsensitive)
                     ? QFont("Lucida Console")
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(15);
    return font;
}

class ConnectionsDialog : public CheckedDialog {
  public:
    explicit ConnectionsDialog(QWidget* parent)
        : CheckedDialog(parent, "Edit connections"), text(new QPlainTextEdit(this)),
          ok(new QPushButton("OK", this)), cancel(new QPushButton("Cancel", this)) {
        setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
        setSizeGripEnabled(true);
        text->setObjectName("1010");
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setFont(ConnectionListFont());
        // Both buttons as wide as the wider of them.
        QSize size = ok->sizeHint().expandedTo(cancel->sizeHint());
        ok->setFixedSize(size);
        cancel->setFixedSize(size);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // The size of the form in the dialog font's units: 448 by 201 quarter characters and
        // eighths of a line.
        QFontMetrics metrics(font());
        resize(448 * metrics.averageCharWidth() / 4, 201 * metrics.height() / 8);
        setMinimumSize(3 * size.width() + 60, size.height() + 120);
    }

    QPlainTextEdit* text;
    QPushButton* ok;
    QPushButton* cancel;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        CheckedDialog::resizeEvent(event);
        CConnectionListEditor::LayoutResult placed =
            CConnectionListEditor::Layout(width(), height(), ok->width(), ok->height());
        text->setGeometry(placed.edit.left, placed.edit.top, placed.edit.Width(),
                          placed.edit.Height());
        ok->move(placed.ok.x, placed.ok.y);
        cancel->move(placed.cancel.x, placed.cancel.y);
    }
};

} // namespace

bool ExecConnectionListEditor(QWidget* parent, CConnectionListEditor& editor,
                              MessageSink& messages) {
    ConnectionsDialog window(parent);
    // The box shows lines; the editor reads CR LF, CR or LF alike.
    window.text->setPlainText(ToQString(editor.text).remove(QChar('\r')));
    window.check = [&]() {
        editor.text = FromQString(window.text->toPlainText().replace('\n', "\r\n"));
        return editor.OnOK(messages);
    };
    return window.exec() == QDialog::Accepted;
}
