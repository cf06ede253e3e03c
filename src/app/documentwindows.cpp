/*
 * Arranges, lists and titles the document windows of a QMdiArea. Cascading takes the windows that
 * are not minimized, in creation order, gives each the same size and steps each one down and right
 * from the corner. The Window menu list tags every action it adds with a property, so the next
 * rebuild removes exactly those and leaves the menu's own commands alone.
 */
#include "app/documentwindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

// The entries ListDocumentWindows adds carry this property, so that a rebuild finds them.
const char* const kWindowEntry = "orvWindowEntry";

} // namespace

void CascadeDocumentWindows(QMdiArea& area) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            windows.append(window);
        }
    }
    if (windows.isEmpty()) {
        return;
    }
    QSize room = area.viewport()->size();
    // The step is the style's title bar height, but never less than 16 pixels.
    int step = std::max(area.style()->pixelMetric(QStyle::PM_TitleBarHeight), 16);
    int n = static_cast<int>(windows.size());
    // Each window leaves room for the steps of the others, but never shrinks below two thirds.
    int width = std::max(room.width() - step * (n - 1), room.width() * 2 / 3);
    int height = std::max(room.height() - step * (n - 1), room.height() * 2 / 3);
    // Steps start again at the corner when they would push a window out of the area.
    int fit =
        std::max(1, std::min((room.width() - width) / step, (room.height() - height) / step) + 1);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized()) {
            // A maximized window is returned to normal first, so the cascade geometry is the one
            // it shows.
            window->showNormal();
        }
        int offset = (i % fit) * step;
        window->setGeometry(offset, offset, width, height);
        window->raise();
    }
    // The last window in creation order was raised last, so it sits on top and becomes the active
    // one.
    area.setActiveSubWindow(windows.back());
}

void ListDocumentWindows(QMenu& menu, QMdiArea& area) {
    for (QAction* action : menu.actions()) {
        if (action->property(kWindowEntry).toBool()) {
            menu.removeAction(action);
            // The stale entry is taken out of the menu now and deleted later by the event loop.
            action->deleteLater();
        }
    }
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) {
        return;
    }
    QAction* separator = menu.addSeparator();
    separator->setProperty(kWindowEntry, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // The "[*]" placeholder becomes "*" for a modified window and is dropped otherwise.
        QString title = window->windowTitle().replace("[*]", window->isWindowModified() ? "*" : "");
        // Only entries 1 to 9 get an ampersand, so only they have a keyboard mnemonic.
        QString text = number < 10 ? QString("&%1 %2").arg(number).arg(title)
                                   : QString("%1 %2").arg(number).arg(title);
        QAction* entry = menu.addAction(text);
        entry->setProperty(kWindowEntry, true);
        entry->setCheckable(true);
        entry->setChecked(window == area.activeSubWindow());
        // The area is the connection's context, so the connection ends if the area is destroyed.
        QObject::connect(entry, &QAction::triggered, &area,
                         [&area, window]() { area.setActiveSubWindow(window); });
    }
}

void SetDocumentWindowTitle(QWidget& frame, const QString& title, bool modified) {
    // "[*]" marks where Qt shows the modified mark; setWindowModified decides whether the mark
    // appears.
    frame.setWindowTitle(title + "[*]");
    frame.setWindowModified(modified);
}
