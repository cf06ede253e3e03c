#pragma once

#include "app/userprompts.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPrinter>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Answers the application's questions from fields the test sets, and counts them.
class ScriptedPrompts : public UserPrompts {
  public:
    QString openName;
    QString saveName;
    QString folder;
    QString folderStart;  // where the last folder chooser started
    QString proposedName; // what the last save dialog proposed
    QString saveFilter;
    // Printing goes to this PDF file; an empty name cancels the print dialog.
    QString printFile;
    int previews = 0;
    SaveAnswer answer = CANCEL;
    int saveQuestions = 0;
    RecoveryAnswer recoveryAnswer = LATER;
    std::vector<RecoveryItem> recoveryOffered; // what the last recovery question listed
    int recoveryQuestions = 0;

    QString OpenFileName(QWidget*, const QString&) override { return openName; }
    QString SaveFileName(QWidget*, const QString&, const QString& suggested, const QString& filter,
                         const QString&) override {
        proposedName = suggested;
        saveFilter = filter;
        return saveName;
    }
    QString FolderName(QWidget*, const QString&, const QString& start) override {
        folderStart = start;
        return folder;
    }
    SaveAnswer AskToSave(QWidget*, const QString&) override {
        ++saveQuestions;
        return answer;
    }
    RecoveryAnswer AskToRecover(QWidget*, const std::vector<RecoveryItem>& items) override {
        ++recoveryQuestions;
        recoveryOffered = items;
        return recoveryAnswer;
    }
    bool SetUpPrinter(QWidget*, QPrinter& printer) override {
        if (printFile.isEmpty()) {
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        return true;
    }
    // The preview paints into the print file, as the preview window would show it.
    void PreviewPrint(QWidget*, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint) override {
        ++previews;
        if (!printFile.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printFile);
            paint(printer);
        }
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

// Runs act on the next modal dialog from inside its event loop; a dialog that act leaves open
// is cancelled, so a failing test cannot hang. The flag tells whether a dialog came at all.
inline std::shared_ptr<bool> OnNextDialog(std::function<void(QDialog&)> act) {
    auto seen = std::make_shared<bool>(false);
    QTimer::singleShot(0, [act, seen]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        *seen = true;
        act(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    return seen;
}
