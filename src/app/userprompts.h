#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QPrinter;
class QWidget;

// A document that a run which did not end cleanly left for recovery, as the user sees it.
struct RecoveryItem {
    QString name;
    QString file; // empty for a document never saved
    QDateTime saved;
};

// The questions the application asks the user around files and printing. The desktop asks with
// Qt's dialogs; tests answer from a script.
class UserPrompts {
  public:
    enum SaveAnswer { SAVE, DISCARD, CANCEL };
    // LATER (the dialog closed without a choice) leaves the files for the next start.
    enum RecoveryAnswer { RESTORE, DISCARD_RECOVERY, LATER };

    virtual ~UserPrompts() = default;
    // A file to open; empty when the user cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
    // A file to write, starting from suggested; an existing file is only chosen once the user
    // agreed to replace it. filter lists Qt's "Name (*.ext)" entries separated by ";;". Empty
    // when the user cancels.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter, const QString& suffix) = 0;
    // An existing folder, starting at start; empty when the user cancels.
    virtual QString FolderName(QWidget* parent, const QString& caption, const QString& start) = 0;
    // "Save changes to <title>?"
    virtual SaveAnswer AskToSave(QWidget* parent, const QString& title) = 0;
    // The print dialog: false when the user cancels; otherwise printer is set up as chosen.
    virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer) = 0;
    // The documents that can be recovered: restore them all or discard them all.
    virtual RecoveryAnswer AskToRecover(QWidget* parent,
                                        const std::vector<RecoveryItem>& items) = 0;
    // The preview window of what paint draws on printer, until the user closes it.
    virtual void PreviewPrint(QWidget* parent, QPrinter& printer,
                              const std::function<void(QPrinter&)>& paint) = 0;
};

// The prompts of the desktop: file, folder and print dialogs and a message box.
class DialogPrompts : public UserPrompts {
  public:
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter, const QString& suffix) override;
    QString FolderName(QWidget* parent, const QString& caption, const QString& start) override;
    SaveAnswer AskToSave(QWidget* parent, const QString& title) override;
    bool SetUpPrinter(QWidget* parent, QPrinter& printer) override;
    RecoveryAnswer AskToRecover(QWidget* parent, const std::vector<RecoveryItem>& items) override;
    void PreviewPrint(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override;
};
