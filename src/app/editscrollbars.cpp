/*
 * Keeps the two scroll bars of an editing window in step with the control. Sync asks the control
 * to measure its client, then publishes each bar's range, page step, single step and value with
 * the bar's signals blocked. A move by the user calls ScrollTo with the state last published for
 * that bar. The syncing flag stops a value change made while publishing from feeding back into the
 * control.
 */
#include "app/editscrollbars.h"

#include "app/editwidget.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

EditScrollBars::EditScrollBars(EditWidget& shown, QWidget* parent)
    : QObject(parent), editor(shown), horizontal(new QScrollBar(Qt::Horizontal, parent)),
      vertical(new QScrollBar(Qt::Vertical, parent)) {
    horizontal->setObjectName("horizontalScrollBar");
    vertical->setObjectName("verticalScrollBar");
    connect(horizontal, &QScrollBar::valueChanged, this,
            [this](int value) { OnMoved(true, value); });
    connect(vertical, &QScrollBar::valueChanged, this,
            [this](int value) { OnMoved(false, value); });
}

void EditScrollBars::Publish(QScrollBar* bar, bool isHorizontal) {
    ScrollBarState state = editor.Ctrl().GetScrollBar(isHorizontal);
    (isHorizontal ? horizontalState : verticalState) = state;
    // With signals blocked, setting the range and value raises no valueChanged, so publishing
    // never scrolls the view.
    QSignalBlocker quiet(bar);
    bar->setRange(state.minimum, state.maximum);
    bar->setPageStep(state.pageStep);
    // The single step is a wheel notch's pixels divided by the pixels per step, but at least 1.
    // For example, a notch of 120 pixels at 40 pixels per step gives 3.
    bar->setSingleStep(std::max(1, static_cast<int>(kWheelNotchPixels / state.pixelsPerStep)));
    bar->setValue(state.value);
}

void EditScrollBars::Sync() {
    // A call made while a sync is already running returns at once instead of re-entering.
    if (syncing) {
        return;
    }
    syncing = true;
    editor.Ctrl().MeasureClient();
    // A bar whose thumb the user holds keeps the range it started with.
    if (!horizontal->isSliderDown()) {
        Publish(horizontal, true);
    }
    if (!vertical->isSliderDown()) {
        Publish(vertical, false);
    }
    syncing = false;
}

void EditScrollBars::OnMoved(bool isHorizontal, int value) {
    if (syncing) {
        return;
    }
    // The view moves from the state the bar showed; the repaint then publishes the new one.
    editor.Ctrl().ScrollTo(isHorizontal, value, isHorizontal ? horizontalState : verticalState);
}
