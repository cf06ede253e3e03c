/*
 * Hosts the editor control in a QWidget and feeds Qt's mouse, key, paint and drop events into it.
 * The host calls that need the application go through EditorServices: status text, user messages,
 * the current type, the images and the view options. Each input handler first records the event's
 * modifiers, so IsCtrlDown and IsShiftDown answer for the event in hand. It then calls the control
 * and mostly reports that command states may have changed. Painting is handed to PaintEditor,
 * together with the rubber band the widget keeps.
 */
#include "app/editwidget.h"

#include "app/dialogs/connectionsdialog.h"
#include "app/dialogs/propertydialogs.h"
#include "app/editorservices.h"
#include "app/textcodec.h"
#include "app/typeimages.h"
#include "model/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

CPoint ClientPoint(const QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

EditWidget::EditWidget(EditorServices& editorServices, QWidget* parent)
    : QWidget(parent), services(editorServices), ctrl(*this) {
    setMouseTracking(true);
    // The widget takes focus on a click. A mouse move also takes focus, in mouseMoveEvent.
    setFocusPolicy(Qt::ClickFocus);
    // The paint covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
    setAcceptDrops(true);
    ctrl.RecreateFont();
}

void EditWidget::ShowMessage(const std::string& text) {
    services.ShowUserMessage(text);
}

void EditWidget::Repaint() {
    // In every mode except region selection and component drawing, a repaint drops the stored
    // band, so the next paint does not draw it again.
    if (shownBand && ctrl.mode != MODE_SELECT_REGION && ctrl.mode != MODE_DRAW_COMPONENT) {
        shownBand.reset(); // a repaint wipes the band off the screen
    }
    update();
    // onViewChanged runs after every repaint request, so the owner can resync the scroll bars.
    if (onViewChanged) {
        onViewChanged();
    }
}

// While a button is held Qt sends every mouse event to the widget that took the press, which
// is the capture the control asks for.
void EditWidget::CaptureMouse() {}

void EditWidget::ReleaseMouse() {}

CPoint EditWidget::GetCursorPos() {
    QPoint p = mapFromGlobal(QCursor::pos());
    return {p.x(), p.y()};
}

void EditWidget::SetCursorPos(CPoint client) {
    QCursor::setPos(mapToGlobal(QPoint(client.x, client.y)));
}

bool EditWidget::IsCtrlDown() {
    // Both modifier queries answer from the last event's recorded modifiers, not from the live
    // keyboard state.
    return modifiers.testFlag(Qt::ControlModifier);
}

bool EditWidget::IsShiftDown() {
    return modifiers.testFlag(Qt::ShiftModifier);
}

ClientSize EditWidget::GetClientSize() {
    return {width(), height()};
}

void EditWidget::SetStatusText(const std::string& text) {
    services.ShowStatusText(text);
}

bool EditWidget::GetClipboardText(std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // An empty clipboard still returns true, with empty text.
    text = FromQString(clipboard->text());
    return true;
}

bool EditWidget::SetClipboardText(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->setText(ToQString(text));
    return true;
}

bool EditWidget::RunComponentDialog(CComponentDialog& dialog) {
    return ExecComponentDialog(this, dialog, *this);
}

bool EditWidget::RunPinDialog(CPinDialog& dialog) {
    return ExecPinDialog(this, dialog, *this);
}

bool EditWidget::RunPageDialog(CPageDialog& dialog) {
    return ExecPageDialog(this, dialog, *this);
}

bool EditWidget::RunDocumentDialog(CDocumentDialog& dialog) {
    return ExecDocumentDialog(this, dialog, *this);
}

bool EditWidget::RunConnectionListEditor(CConnectionListEditor& editor) {
    return ExecConnectionListEditor(this, editor, *this);
}

int EditWidget::TrackPopupMenu(const std::vector<MenuItem>& items, CPoint client) {
    QMenu menu(this);
    for (const MenuItem& item : items) {
        menu.addAction(ToQString(item.text))->setData(item.command);
    }
    // Centred on the mouse, as the popup opens.
    QPoint at = mapToGlobal(QPoint(client.x, client.y));
    // The menu is shifted left by half its hinted width, so it is centred on the point
    // horizontally; its top stays at the point.
    at.rx() -= menu.sizeHint().width() / 2;
    QAction* chosen = menu.exec(at);
    // A dismissed menu returns 0, so no menu item's command can be told apart from a dismissal if
    // it is 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

CComponentType* EditWidget::CurrentComponentType() {
    return services.CurrentComponentType();
}

void EditWidget::RecreateFont(const DisplayFont& font) {
    displayFont = MakeDisplayFont(font);
}

void EditWidget::DrawRubberBand(const RubberBand& band) {
    // Drawing the band a second time takes it off again.
    if (shownBand && *shownBand == band) {
        shownBand.reset();
    } else {
        shownBand = band;
    }
    update();
}

void EditWidget::UpdateAllViews() {
    if (onUpdateAllViews) {
        onUpdateAllViews();
    }
    services.CommandStatesChanged();
}

int EditWidget::VirtualKeyOf(const QKeyEvent& event) {
    // Plus and minus count only from the keypad. The main-keyboard keys map to 0 and fall through
    // to QWidget.
    bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        // Shift+Delete is Cut's accelerator: while Cut is disabled the key does nothing.
        return event.modifiers().testFlag(Qt::ShiftModifier) ? 0 : VK_DELETE;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 0;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 0;
    default:
        return 0;
    }
}

bool EditWidget::ForwardKey(QKeyEvent& event) {
    int key = VirtualKeyOf(event);
    if (key == 0) {
        return false;
    }
    NoteModifiers(event.modifiers());
    ctrl.OnKey(key);
    // Command states are refreshed only for keys the control took.
    services.CommandStatesChanged();
    return true;
}

void EditWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintEditor(painter, ctrl, displayFont, services.Images(), selectionStyle, shownBand,
                services.ViewOptions());
}

void EditWidget::mousePressEvent(QMouseEvent* event) {
    NoteModifiers(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // The orthogonal-wires option is read at each press, so a change to it applies from the
        // next drag.
        ctrl.orthogonalWires = services.ViewOptions().orthogonalWires;
        ctrl.OnPress(ClientPoint(event));
    } else if (event->button() == Qt::RightButton) {
        // A right press opens the context menu at once, without waiting for the release.
        ctrl.OnContextMenu(ClientPoint(event));
    }
    services.CommandStatesChanged();
}

void EditWidget::mouseMoveEvent(QMouseEvent* event) {
    NoteModifiers(event->modifiers());
    // Every move takes focus, whether or not a button is held.
    setFocus(Qt::MouseFocusReason);
    ctrl.OnDrag(ClientPoint(event));
}

void EditWidget::mouseReleaseEvent(QMouseEvent* event) {
    NoteModifiers(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        ctrl.EndMouseAction();
    }
    services.CommandStatesChanged();
}

void EditWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    NoteModifiers(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        ctrl.OnDoubleClick(ClientPoint(event));
    }
    services.CommandStatesChanged();
}

void EditWidget::keyPressEvent(QKeyEvent* event) {
    if (!ForwardKey(*event)) {
        // A key the control does not handle goes to QWidget's default handling.
        QWidget::keyPressEvent(event);
    }
}
