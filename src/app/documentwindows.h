#pragma once

#include <QString>

class QMdiArea;
class QMenu;
class QWidget;

// How the main frame arranges and lists its document windows.

// Overlaps the windows from the top-left corner, each one title bar lower and to the right of
// the one before, every one at the same usable size: at least two thirds of the area.
void CascadeDocumentWindows(QMdiArea& area);

// Rebuilds the end of the Window menu: after the menu's own commands, a separator and one
// entry per document window, "&1 title" and so on, the active one checked; choosing an entry
// activates its window.
void ListDocumentWindows(QMenu& menu, QMdiArea& area);

// The title of a document window with the place where the modified mark shows, and the mark.
void SetDocumentWindowTitle(QWidget& frame, const QString& title, bool modified);
