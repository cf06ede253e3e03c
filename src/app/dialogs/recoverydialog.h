#pragma once

#include "app/userprompts.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;

// Offers the documents that a run which did not end cleanly left behind: each with its name, its
// file and when it was last copied. Restore (the default button) and Discard end it with their
// own result; Escape or the close box leave the choice for the next start.
class RecoveryDialog : public QDialog {
  public:
    enum Result { LATER = 0, RESTORE = 1, DISCARD = 2 };

    RecoveryDialog(QWidget* parent, const std::vector<RecoveryItem>& items);

    QTreeWidget* List() const { return list; }
    QPushButton* RestoreButton() const { return restore; }
    QPushButton* DiscardButton() const { return discard; }

  private:
    QTreeWidget* list = nullptr;
    QPushButton* restore = nullptr;
    QPushButton* discard = nullptr;
};
