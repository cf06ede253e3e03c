#pragma once

#include <QComboBox>

// The component-type box: its list drops down at most kListHeight pixels high below the box,
// however many types the library has and whatever the style would do.
class ComponentTypeBox : public QComboBox {
    Q_OBJECT

  public:
    static constexpr int kListHeight = 400;
    using QComboBox::QComboBox;

    void showPopup() override;
};
