#pragma once

#include "app/editorpainter.h"
#include "editor/orvctrl.h"
#include "editor/orvhost.h"

#include <QFont>
#include <QMimeData>
#include <QWidget>

#include <functional>
#include <optional>

class EditorServices;

// The editing widget: hosts the editor core's control, forwards the mouse and the keys to it
// and paints what it computes. Every change repaints the whole widget; Qt's backing store keeps
// the repaint free of flicker.
class EditWidget : public QWidget, public COrvHost {
    Q_OBJECT

  public:
    EditWidget(EditorServices& services, QWidget* parent = nullptr);

    COrvCtrl& Ctrl() { return ctrl; }
    const QFont& DisplayQFont() const { return displayFont; }
    // Called when the page list or the document's properties change through this control.
    std::function<void()> onUpdateAllViews;
    // Called at every repaint the control asks for: the zoom, the centre or the page may have
    // changed (the scroll bars follow).
    std::function<void()> onViewChanged;
    // The mime type of a symbol dragged from the library panel: "index name" of the type.
    static constexpr const char* kTypeMimeType = "application/x-orv-component-type";

    // The host of the control.
    void ShowMessage(const std::string& text) override;
    void Repaint() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    CPoint GetCursorPos() override;
    void SetCursorPos(CPoint client) override;
    bool IsCtrlDown() override;
    bool IsShiftDown() override;
    ClientSize GetClientSize() override;
    void SetStatusText(const std::string& text) override;
    bool GetClipboardText(std::string& text) override;
    bool SetClipboardText(const std::string& text) override;
    bool RunComponentDialog(CComponentDialog& dialog) override;
    bool RunPinDialog(CPinDialog& dialog) override;
    bool RunPageDialog(CPageDialog& dialog) override;
    bool RunDocumentDialog(CDocumentDialog& dialog) override;
    bool RunConnectionListEditor(CConnectionListEditor& editor) override;
    int TrackPopupMenu(const std::vector<MenuItem>& items, CPoint client) override;
    CComponentType* CurrentComponentType() override;
    void RecreateFont(const DisplayFont& font) override;
    void DrawRubberBand(const RubberBand& band) override;
    void UpdateAllViews() override;

    // A key of the widget or of its view, as the control's virtual-key code; 0 for a key the
    // control does not handle.
    static int VirtualKeyOf(const QKeyEvent& event);
    // Hands a key to the control with its modifiers; false when the control ignores the key.
    bool ForwardKey(QKeyEvent& event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The library type a drag carries; null for anything else.
    CComponentType* DraggedType(const QMimeData* dragged) const;

    void NoteModifiers(Qt::KeyboardModifiers held) { modifiers = held; }

    EditorServices& services;
    COrvCtrl ctrl;
    QFont displayFont;
    SelectionStyle selectionStyle;
    std::optional<RubberBand> shownBand;
    Qt::KeyboardModifiers modifiers;
};
