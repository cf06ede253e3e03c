#include "app/componenttypebox.h"

#include <QAbstractItemView>

void ComponentTypeBox::showPopup() {
    QComboBox::showPopup();
    // Some styles open the list over the box, as high as the screen: it goes below the box at
    // its fixed height instead.
    QWidget* list = view()->window();
    if (list == nullptr || list == window() || list->height() <= kListHeight) {
        return;
    }
    list->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(list->width(), kListHeight)));
}
