#pragma once

#include "app/userprompts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// Answers the application's questions from fields the test sets, and counts them.
class ScriptedPrompts : public UserPrompts {
  public:
    QString openName;
    QString saveName;
    QString folder;
    SaveAnswer answer = CANCEL;
    int saveQuestions = 0;

    QString OpenFileName(QWidget*, const QString&) override { return openName; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&,
                         const QString&) override {
        return saveName;
    }
    QString FolderName(QWidget*, const QString&) override { return folder; }
    SaveAnswer AskToSave(QWidget*, const QString&) override {
        ++saveQuestions;
        return answer;
    }
};

// Mouse events delivered straight to a widget, as the window system would send them.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove && button == Qt::NoButton) {
        held = Qt::NoButton;
    }
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void Drag(QWidget& widget, QPoint from, QPoint to) {
    SendMouse(widget, QEvent::MouseButtonPress, from);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2);
    SendMouse(widget, QEvent::MouseMove, to);
    SendMouse(widget, QEvent::MouseButtonRelease, to);
}

// Press, release, then the second press arriving as a double click, and its release.
inline void DoubleClick(QWidget& widget, QPoint at) {
    SendMouse(widget, QEvent::MouseButtonPress, at);
    SendMouse(widget, QEvent::MouseButtonRelease, at);
    SendMouse(widget, QEvent::MouseButtonDblClick, at);
    SendMouse(widget, QEvent::MouseButtonRelease, at);
}
