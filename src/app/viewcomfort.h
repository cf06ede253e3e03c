#pragma once

#include "app/viewoptions.h"

#include <QObject>

#include <string>
#include <vector>

class CComponentLibrary;
class CComponentType;
class COrvDoc;
class FindingsPanel;
class LibraryPanel;
class MainWindow;
class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class TypeImageCache;
struct ListedFinding;

// What the main window offers for finding one's way and drawing comfortably: the fit commands,
// the grid, smooth drawing and orthogonal wires (remembered in the settings), the view toolbar,
// and the Library and Findings panels.
class ViewComfort : public QObject {
    Q_OBJECT

  public:
    ViewComfort(MainWindow& window, QMenu& viewMenu, CComponentLibrary& library,
                TypeImageCache& images, QComboBox& typeBox);

    EditorViewOptions Options() const { return options; }
    // The library has been loaded again: the panel lists its types.
    void LibraryChanged();
    void ShowFindings(COrvDoc& document, std::vector<ListedFinding> findings);
    void DocumentClosed(const COrvDoc& document);
    // The type at index of the library when its name is name; null otherwise.
    CComponentType* LibraryType(int index, const std::string& name) const;
    // Shows the object of a finding in a window of document.
    void RevealFinding(COrvDoc& document, const ListedFinding& finding);

    QAction* FitPageAction() const { return fitPage; }
    QAction* FitDrawingAction() const { return fitDrawing; }
    QAction* GridAction() const { return grid; }
    QAction* SmoothAction() const { return smooth; }
    QAction* OrthogonalAction() const { return orthogonal; }
    QToolBar* ViewToolBar() const { return toolBar; }
    LibraryPanel* Library() const { return libraryPanel; }
    FindingsPanel* Findings() const { return findingsPanel; }

  private:
    QAction* AddToggle(const QString& text, const char* key, bool byDefault, bool& option);
    void RepaintViews();

    MainWindow& window;
    CComponentLibrary& library;
    EditorViewOptions options;
    QAction* fitPage = nullptr;
    QAction* fitDrawing = nullptr;
    QAction* grid = nullptr;
    QAction* smooth = nullptr;
    QAction* orthogonal = nullptr;
    QToolBar* toolBar = nullptr;
    LibraryPanel* libraryPanel = nullptr;
    FindingsPanel* findingsPanel = nullptr;
};
