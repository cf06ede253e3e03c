// The editing widget's wheel, size and drops: thin translations into the control's terms.
#include "app/editorservices.h"
#include "app/editwidget.h"
#include "app/textcodec.h"

#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QWheelEvent>

// Copies the angle and pixel deltas on both axes, plus the Ctrl and Shift state, into a
// WheelInput. The control decides what the wheel does. The event is always accepted.
void EditWidget::wheelEvent(QWheelEvent* event) {
    WheelInput wheel;
    QPoint at = event->position().toPoint();
    wheel.position = {at.x(), at.y()};
    wheel.angleX = event->angleDelta().x();
    wheel.angleY = event->angleDelta().y();
    wheel.pixelX = event->pixelDelta().x();
    wheel.pixelY = event->pixelDelta().y();
    wheel.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    wheel.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    ctrl.OnWheel(wheel);
    event->accept();
}

// The base handler runs first, then the control re-measures for the new size. onViewChanged lets
// the scroll bars follow.
void EditWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ctrl.OnResize();
    if (onViewChanged) {
        onViewChanged();
    }
}

CComponentType* EditWidget::DraggedType(const QMimeData* dragged) const {
    if (dragged == nullptr || !dragged->hasFormat(kTypeMimeType)) {
        return nullptr;
    }
    // "index name": the index finds the type, the name makes sure it is the one meant.
    QString text = QString::fromUtf8(dragged->data(kTypeMimeType));
    // For "12 Res A", space is 2, index is 12 and the name is "Res A", since the name takes
    // everything after the first space. Text with no space, or with no number before the space,
    // names no type.
    int space = text.indexOf(' ');
    bool number = false;
    int index = text.left(space).toInt(&number);
    if (space < 0 || !number) {
        return nullptr;
    }
    return services.LibraryType(index, FromQString(text.mid(space + 1)));
}

void EditWidget::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only if it carries a library type and a page is shown; this check repeats
    // on every move.
    if (DraggedType(event->mimeData()) != nullptr && ctrl.page != nullptr) {
        event->acceptProposedAction();
    }
}

void EditWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (DraggedType(event->mimeData()) != nullptr && ctrl.page != nullptr) {
        event->acceptProposedAction();
    }
}

void EditWidget::dropEvent(QDropEvent* event) {
    CComponentType* type = DraggedType(event->mimeData());
    if (type == nullptr) {
        return;
    }
    QPoint at = event->position().toPoint();
    // The drop is accepted and focus is taken only when the control placed the component. Command
    // states are refreshed either way.
    if (ctrl.DropComponent(type, {at.x(), at.y()})) {
        event->acceptProposedAction();
        setFocus(Qt::OtherFocusReason);
    }
    services.CommandStatesChanged();
}
