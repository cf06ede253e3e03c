/*
 * Answers the application's questions with Qt's standard dialogs and the recovery dialog. Each
 * method runs a modal dialog, waits for it, and turns the outcome into its return value.
 * Cancelling gives an empty string, false, CANCEL or LATER.
 */
#include "app/userprompts.h"

#include "app/dialogs/recoverydialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

QString DialogPrompts::OpenFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, "Open", QString(), filter);
}

QString DialogPrompts::SaveFileName(QWidget* parent, const QString& caption,
                                    const QString& suggested, const QString& filter,
                                    const QString& suffix) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is asked before the dialog closes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // A typed name without an extension gets suffix, so "plan" with suffix "sch" becomes
    // "plan.sch".
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggested);
    // A rejected dialog or an empty selection gives an empty string; otherwise only the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

QString DialogPrompts::FolderName(QWidget* parent, const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

UserPrompts::SaveAnswer DialogPrompts::AskToSave(QWidget* parent, const QString& title) {
    auto answer = QMessageBox::question(parent, "orv", QString("Save changes to %1?").arg(title),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes maps to SAVE and No to DISCARD; anything else, closing the box included, maps to CANCEL.
    return answer == QMessageBox::Yes ? SAVE : answer == QMessageBox::No ? DISCARD : CANCEL;
}

bool DialogPrompts::SetUpPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

UserPrompts::RecoveryAnswer DialogPrompts::AskToRecover(QWidget* parent,
                                                        const std::vector<RecoveryItem>& items) {
    RecoveryDialog dialog(parent, items);
    int result = dialog.exec();
    // Any result other than the dialog's two choices, such as closing its window, gives LATER.
    return result == RecoveryDialog::RESTORE   ? RESTORE
           : result == RecoveryDialog::DISCARD ? DISCARD_RECOVERY
                                               : LATER;
}

void DialogPrompts::PreviewPrint(QWidget* parent, QPrinter& printer,
                                 const std::function<void(QPrinter&)>& paint) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle("Print Preview");
    // The preview emits paintRequested whenever it needs its pages drawn again. Capturing paint by
    // reference holds because exec blocks until the preview closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* shown) { paint(*shown); });
    preview.exec();
}
