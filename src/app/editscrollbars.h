#pragma once

#include "editor/navigation.h"

#include <QObject>

class EditWidget;
class QScrollBar;

// The two scroll bars of an editing window. Their range covers the page, the drawing and the
// part shown; they follow every pan, zoom and key, and moving them scrolls the page.
class EditScrollBars : public QObject {
    Q_OBJECT

  public:
    EditScrollBars(EditWidget& editor, QWidget* parent);

    QScrollBar* Horizontal() const { return horizontal; }
    QScrollBar* Vertical() const { return vertical; }
    // Sets both bars from the control's view.
    void Sync();

  private:
    void Publish(QScrollBar* bar, bool isHorizontal);
    void OnMoved(bool isHorizontal, int value);

    EditWidget& editor;
    QScrollBar* horizontal;
    QScrollBar* vertical;
    ScrollBarState horizontalState;
    ScrollBarState verticalState;
    bool syncing = false;
};
