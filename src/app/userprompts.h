#pragma once

#include <QString>

class QWidget;

// The questions the application asks the user around files. The desktop asks with Qt's dialogs;
// tests answer from a script.
class UserPrompts {
  public:
    enum SaveAnswer { SAVE, DISCARD, CANCEL };

    virtual ~UserPrompts() = default;
    // A file to open; empty when the user cancels.
    virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
    // A file to write, starting from suggested; empty when the user cancels.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter, const QString& suffix) = 0;
    virtual QString FolderName(QWidget* parent, const QString& start) = 0;
    // "Save changes to <title>?"
    virtual SaveAnswer AskToSave(QWidget* parent, const QString& title) = 0;
};

// The prompts of the desktop: file dialogs and a message box.
class DialogPrompts : public UserPrompts {
  public:
    QString OpenFileName(QWidget* parent, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter, const QString& suffix) override;
    QString FolderName(QWidget* parent, const QString& start) override;
    SaveAnswer AskToSave(QWidget* parent, const QString& title) override;
};
