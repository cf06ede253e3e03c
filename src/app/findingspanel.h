#pragma once

#include "editor/findinglist.h"

#include <QDockWidget>

#include <functional>
#include <vector>

class COrvDoc;
class QListWidget;

// The dockable "Findings" panel: one line per finding of the last check, as the command-line
// listing gives them. Choosing a line hands its finding to onChosen.
class FindingsPanel : public QDockWidget {
    Q_OBJECT

  public:
    explicit FindingsPanel(QWidget* parent);

    // Lists the findings of a check of document and shows the panel.
    void Show(COrvDoc& document, std::vector<ListedFinding> found);
    // Empties the list when it shows document's findings (the document is closing).
    void Forget(const COrvDoc& document);
    COrvDoc* Document() const { return document; }
    QListWidget* List() const { return list; }

    std::function<void(COrvDoc&, const ListedFinding&)> onChosen;

  private:
    void OnRowChosen(int row);

    QListWidget* list;
    COrvDoc* document = nullptr;
    std::vector<ListedFinding> findings;
};
