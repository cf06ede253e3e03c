#include "app/userprompts.h"

#include <QFileDialog>
#include <QMessageBox>

QString DialogPrompts::OpenFileName(QWidget* parent, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, "Open", QString(), filter);
}

QString DialogPrompts::SaveFileName(QWidget* parent, const QString& caption,
                                    const QString& suggested, const QString& filter,
                                    const QString& suffix) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

QString DialogPrompts::FolderName(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, "Export all metafile", start);
}

UserPrompts::SaveAnswer DialogPrompts::AskToSave(QWidget* parent, const QString& title) {
    auto answer = QMessageBox::question(parent, "orv", QString("Save changes to %1?").arg(title),
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return answer == QMessageBox::Yes ? SAVE : answer == QMessageBox::No ? DISCARD : CANCEL;
}
