#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TextSearch;
class FindResultsModel;

// Edit > Find...: a text box, a Find button and the list of matches with their page and text.
// The dialog stays open beside the document; the main window runs the search and shows the
// match the user picks.
class FindDialog : public QDialog {
    Q_OBJECT

  public:
    explicit FindDialog(QWidget* parent);

    QString Text() const;
    // Lists the search's matches; pageNames are the document's page names as its tabs show
    // them.
    void ShowMatches(const TextSearch& search, const QStringList& pageNames);
    // Marks the match as the one shown.
    void SetCurrentMatch(int index);
    void SetStatus(const QString& text);
    QString Status() const;
    QTreeView* Results() const { return results; }

  Q_SIGNALS:
    // The user asked for a search of the text.
    void findRequested(const QString& text);
    // The user picked a match of the list.
    void matchChosen(int index);

  private:
    QLineEdit* input;
    QPushButton* findButton;
    QTreeView* results;
    QLabel* status;
    FindResultsModel* model;
    // Set while the list follows a match chosen elsewhere (F3), so that it is not shown twice.
    bool following = false;
};
