/*
 * Lists every library type as an item with its picture and name, and keeps that list, a typed
 * filter and the toolbar's type box in step. Each item's kTypeIndexRole data is its position in
 * library.types. Fill builds the items in library order, then reapplies the filter and mirrors the
 * box's current choice. ApplyFilter only hides rows and never removes them. Choosing a row sets
 * the box's index, and a change in the box selects the row with list signals blocked, so the two
 * do not echo each other. Dragging a row carries its index and name as text under the editor's
 * type MIME type.
 */
#include "app/librarypanel.h"

#include "app/editwidget.h"
#include "app/textcodec.h"
#include "app/typepicture.h"
#include "editor/libraryfilter.h"
#include "persist/componentlibrary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

QStringList LibraryList::mimeTypes() const {
    return {EditWidget::kTypeMimeType};
}

// Only the first item is carried, which matches the list's single selection. The payload is "index
// name" in UTF-8, for example "3 Resistor" for the fourth type, named Resistor.
QMimeData* LibraryList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) {
        return nullptr;
    }
    QListWidgetItem* item = items.front();
    auto* carried = new QMimeData;
    QString text =
        QString("%1 %2").arg(item->data(LibraryPanel::kTypeIndexRole).toInt()).arg(item->text());
    carried->setData(EditWidget::kTypeMimeType, text.toUtf8());
    return carried;
}

LibraryPanel::LibraryPanel(CComponentLibrary& typeLibrary, TypeImageCache& typeImages,
                           QComboBox& box, QWidget* parent)
    : QDockWidget("Library", parent), library(typeLibrary), images(typeImages), typeBox(box),
      filter(new QLineEdit), list(new LibraryList(nullptr)) {
    setObjectName("libraryPanel");
    filter->setObjectName("libraryFilter");
    filter->setPlaceholderText("Search");
    filter->setClearButtonEnabled(true);
    list->setObjectName("libraryList");
    list->setIconSize(QSize(kPictureSize, kPictureSize));
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(filter);
    layout->addWidget(list, 1);
    setWidget(content);
    connect(filter, &QLineEdit::textChanged, this, &LibraryPanel::ApplyFilter);
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { OnItemChosen(item); });
    connect(&typeBox, &QComboBox::currentIndexChanged, this, &LibraryPanel::ShowTypeBoxChoice);
    Fill();
}

void LibraryPanel::Fill() {
    // Blocking the list's signals keeps clear and the insertions from firing currentItemChanged,
    // which would push a half-built row choice into the type box.
    QSignalBlocker quiet(list);
    list->clear();
    int index = 0;
    for (const auto& type : library.types) {
        auto* item = new QListWidgetItem(QIcon(DrawTypePicture(*type, images, kPictureSize)),
                                         ToQString(type->name), list);
        item->setData(kTypeIndexRole, index);
        ++index;
    }
    ApplyFilter(filter->text());
    ShowTypeBoxChoice(typeBox.currentIndex());
}

void LibraryPanel::ApplyFilter(const QString& text) {
    std::vector<int> shown = FilterTypes(library, FromQString(text));
    // The list holds every type in library order; filtering only hides items.
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        int index = item->data(kTypeIndexRole).toInt();
        // binary_search needs the indices from FilterTypes in ascending order. A row stays visible
        // only when its library index is among them.
        item->setHidden(!std::binary_search(shown.begin(), shown.end(), index));
    }
}

void LibraryPanel::OnItemChosen(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    int index = item->data(kTypeIndexRole).toInt();
    // The box may hold fewer entries than the list, so indices past its end are ignored. The
    // equality test skips setting an index the box already has.
    if (index < typeBox.count() && typeBox.currentIndex() != index) {
        typeBox.setCurrentIndex(index);
    }
}

void LibraryPanel::ShowTypeBoxChoice(int index) {
    if (index < 0 || index >= list->count()) {
        return;
    }
    // Blocked so that setCurrentRow does not reach OnItemChosen and set the box again from inside
    // the box's own change signal.
    QSignalBlocker quiet(list);
    list->setCurrentRow(index);
}
