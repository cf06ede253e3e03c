#pragma once

#include <QDockWidget>
#include <QListWidget>

class CComponentLibrary;
class QComboBox;
class QLineEdit;
class TypeImageCache;

// The list of the library panel: dragging an item carries its type to an editing window.
class LibraryList : public QListWidget {
    Q_OBJECT

  public:
    explicit LibraryList(QWidget* parent) : QListWidget(parent) {}

  protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The dockable "Library" panel: every type of the library with its picture and name, a field
// that filters the names as the user types, and the choice kept in step with the type box.
class LibraryPanel : public QDockWidget {
    Q_OBJECT

  public:
    LibraryPanel(CComponentLibrary& library, TypeImageCache& images, QComboBox& typeBox,
                 QWidget* parent);

    // Builds the items again from the library (after it has been filled).
    void Fill();
    QLineEdit* Filter() const { return filter; }
    LibraryList* List() const { return list; }

    // The library index an item stands for.
    static constexpr int kTypeIndexRole = Qt::UserRole;
    static constexpr int kPictureSize = 40;

  private:
    void ApplyFilter(const QString& text);
    void OnItemChosen(QListWidgetItem* item);
    void ShowTypeBoxChoice(int index);

    CComponentLibrary& library;
    TypeImageCache& images;
    QComboBox& typeBox;
    QLineEdit* filter;
    LibraryList* list;
};
