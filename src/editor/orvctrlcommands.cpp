// The commands of the editing control: context menu, properties, delete, rotate, order, change
// type, pages, document, connection list, copy and paste.
#include "editor/componentdialog.h"
#include "editor/connectionlisteditor.h"
#include "editor/documentdialog.h"
#include "editor/editlimits.h"
#include "editor/orvctrl.h"
#include "editor/pagedialog.h"
#include "editor/pindialog.h"
#include "model/check.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

namespace {

inline constexpr const char* kNoSelectedItemMessage = "No selected item";
inline constexpr const char* kNoComponentSelectedMessage = "No component selected";
inline constexpr const char* kIncompatibleTypeMessage =
    "Cannot change type between incompatible component (different number of connection)\r\n"
    "Some selected components where not modified";
inline constexpr const char* kClipboardWriteMessage =
    "The clipboard cannot be opened: nothing was copied.";
inline constexpr const char* kClipboardReadMessage =
    "The clipboard cannot be opened: nothing was pasted.";
inline constexpr const char* kTurnSelectionBeyondMessage =
    "The selection cannot turn there: it would reach beyond the largest page a document holds.";

// Sends the messages of the document reader to the host while a paste runs.
class MessageSinkScope {
  public:
    // The constructor installs the given sink and keeps the one SetMessageSink hands back, so the
    // destructor can put that one back when the scope closes, even if the read inside throws.
    // Copying is deleted so that no two scopes restore the same previous sink.
    explicit MessageSinkScope(MessageSink& sink) : previous(SetMessageSink(&sink)) {}
    ~MessageSinkScope() { SetMessageSink(previous); }
    MessageSinkScope(const MessageSinkScope&) = delete;
    MessageSinkScope& operator=(const MessageSinkScope&) = delete;

  private:
    MessageSink* previous;
};

// The box a component of the new type takes, the way ChangeType sizes it.
CRect BoxAfterTypeChange(const CComponent& component, const CComponentType& type) {
    // The current box is kept as it is for a type without a fixed size; only a fixed-size type
    // sets a new width and height from the left and top corner.
    CRect box = component.pos;
    if (type.fixedSize) {
        // Orientations 1 and 3 exchange width and height. For example, a 40 by 20 type at
        // orientation 1 with left 100 and top 50 gives right 120 and bottom 90.
        bool exchanged = component.orientation == 1 || component.orientation == 3;
        box.right = box.left + (exchanged ? type.height : type.width);
        box.bottom = box.top + (exchanged ? type.width : type.height);
    }
    return box;
}

} // namespace

// The tests go from the most specific object of the last press to the least: a component, then a
// pin, then a free vertex, then a segment. With nothing hit, the menu offers the page and document
// commands. Each item pairs a label with an id that OnCommand dispatches.
std::vector<MenuItem> COrvCtrl::ContextMenuItems() const {
    if (hitComponent != nullptr) {
        return {{"Properties", ID_PROPERTIES}, {"Delete component", ID_DELETE_SELECTION}};
    }
    if (hitPoint != nullptr && hitPoint->IsPin()) {
        return {{"Properties", ID_PROPERTIES}, {"Delete connection point", ID_DELETE_SELECTION}};
    }
    if (hitPoint != nullptr) {
        return {{"Delete vertex", ID_DELETE_SELECTION}};
    }
    if (hitConnection != nullptr) {
        return {{"Delete segment", ID_DELETE_SELECTION}};
    }
    return {{"Page property", ID_PAGE_PROPERTIES},
            {"Add page", ID_ADD_PAGE},
            {"Document property", ID_DOCUMENT_PROPERTIES}};
}

void COrvCtrl::OnContextMenu(CPoint client) {
    // A result of zero runs nothing. Any other id goes through OnCommand, which also refreshes the
    // status line.
    int command = host.TrackPopupMenu(ContextMenuItems(), client);
    if (command != 0) {
        OnCommand(command);
    }
}

// An id not listed here returns false and neither runs a command nor refreshes the status. Every
// handled id ends with RefreshComponentStatus, so a component that a command deleted or changed
// does not stay on the status line.
bool COrvCtrl::OnCommand(int command) {
    switch (command) {
    case ID_PROPERTIES:
        OnProperties();
        break;
    case ID_DELETE_SELECTION:
        OnDelete();
        break;
    case ID_ROTATE_LEFT:
        // Left passes one positive quarter turn and right one negative; RotateSelection decides
        // the direction of the sign.
        RotateCurrent(1);
        break;
    case ID_ROTATE_RIGHT:
        RotateCurrent(-1);
        break;
    case ID_ADD_PAGE:
        OnAddPage();
        break;
    case ID_DELETE_PAGE:
        OnDeletePage();
        break;
    case ID_EDIT_CONNECTIONS:
        OnEditConnections();
        break;
    case ID_PAGE_PROPERTIES:
        OnPageProperties();
        break;
    case ID_DOCUMENT_PROPERTIES:
        OnDocumentProperties();
        break;
    case ID_BRING_TO_FRONT:
        OnBringToFront();
        break;
    case ID_BRING_TO_BACK:
        OnBringToBack();
        break;
    case ID_CHANGE_TYPE:
        OnChangeType();
        break;
    default:
        return false;
    }
    RefreshComponentStatus();
    return true;
}

void COrvCtrl::OnProperties() {
    // CanChangePage refuses when there is no page, while a mouse gesture runs, or while a journal
    // transaction is open.
    if (!CanChangePage()) {
        return;
    }
    if (hitComponent != nullptr) {
        // The dialog opens for the object of the last press, not for the selection. A component
        // wins over a pin, its result is not checked, and the view is repainted either way.
        CComponentDialog dialog(hitComponent);
        dialog.OnInitDialog();
        host.RunComponentDialog(dialog);
        host.Repaint();
    } else if (hitPoint != nullptr && hitPoint->IsPin()) {
        // IsPin guards the cast, the same test AsPin uses. A free vertex has no dialog, so it
        // falls through and nothing opens.
        CPinDialog dialog(static_cast<CConnectionPoint*>(hitPoint));
        dialog.OnInitDialog();
        host.RunPinDialog(dialog);
        host.Repaint();
    }
}

void COrvCtrl::OnDelete() {
    if (!CanChangePage()) {
        return;
    }
    // The whole selection is deleted, not only the object under the last press. The remembered hit
    // objects are forgotten afterwards so that none of them refers to a deleted object.
    page->DeleteSelection();
    ForgetCurrentObjects();
    RefreshComponentStatus();
    host.Repaint();
}

// Each hit slot still empty is filled from the first selected object of its kind in page order,
// and slots set by a press are kept. Free vertices are searched before pins, so a selected vertex
// wins over a selected pin.
void COrvCtrl::FillCurrentFromSelection() {
    if (hitComponent == nullptr) {
        for (CComponent* component : page->components) {
            if (component->selected) {
                hitComponent = component;
                break;
            }
        }
    }
    if (hitPoint == nullptr) {
        for (CVertex* vertex : page->vertices) {
            if (vertex->selected) {
                hitPoint = vertex;
                break;
            }
        }
    }
    if (hitPoint == nullptr) {
        for (CComponent* component : page->components) {
            for (CConnectionPoint* pin : component->pins) {
                // Within one component the first selected pin is kept; the break below then stops
                // at the first component that has one.
                if (pin->selected && hitPoint == nullptr) {
                    hitPoint = pin;
                }
            }
            if (hitPoint != nullptr) {
                break;
            }
        }
    }
    if (hitConnection == nullptr) {
        for (CConnection* connection : page->connections) {
            if (connection->selected) {
                hitConnection = connection;
                break;
            }
        }
    }
}

void COrvCtrl::RotateCurrent(int quarterTurns) {
    if (!CanChangePage()) {
        return;
    }
    FillCurrentFromSelection();
    // The centre of the turn is the component's origin corner, else the point, else the id1 end of
    // the connection.
    CPoint centre;
    if (hitComponent != nullptr) {
        centre = hitComponent->GetOriginCorner();
    } else if (hitPoint != nullptr) {
        centre = hitPoint->GetAbsPos();
    } else if (hitConnection != nullptr) {
        centre = hitConnection->id1->GetAbsPos();
    } else {
        host.ShowMessage(kNoSelectedItemMessage);
        return;
    }
    // The check runs before anything turns, so a refused turn changes nothing and only shows the
    // message.
    if (!RotationKeepsSelectionStorable(*page, quarterTurns, centre)) {
        host.ShowMessage(kTurnSelectionBeyondMessage);
        return;
    }
    page->RotateSelection(quarterTurns, centre);
    host.Repaint();
}

void COrvCtrl::OnBringToFront() {
    if (!CanChangePage() || hitComponent == nullptr) {
        return;
    }
    // Only the component of the last press is reordered, whatever else is selected, and no repaint
    // follows here.
    page->Reorder(hitComponent, true);
}

void COrvCtrl::OnBringToBack() {
    if (!CanChangePage() || hitComponent == nullptr) {
        return;
    }
    page->Reorder(hitComponent, false);
}

void COrvCtrl::OnChangeType() {
    if (!CanChangePage()) {
        return;
    }
    // TypeForNewComponent has already shown its own message when it gives null, so this return is
    // silent.
    CComponentType* type = TypeForNewComponent();
    if (type == nullptr) {
        return;
    }
    // counted is the number of selected components; refused records whether any of them kept its
    // old type.
    int counted = 0;
    bool refused = false;
    // Every pin and component the command changes is one undo step together.
    page->journal.BeginTransaction();
    for (CComponent* component : page->components) {
        if (!component->selected) {
            continue;
        }
        ++counted;
        // The box is checked first, so a fixed size reaching beyond the edit range is refused in
        // the same way as a type with a different pin count; ChangeType is then not called at all.
        if (!RectInEditRange(BoxAfterTypeChange(*component, *type)) ||
            !component->ChangeType(type)) {
            refused = true;
        }
    }
    // When every selected component was refused, nothing was logged. The transaction is cancelled
    // so that undo gets no empty step.
    if (page->journal.IsTransactionEmpty()) {
        page->journal.CancelTransaction();
    } else {
        page->journal.EndTransaction();
    }
    // The messages come only after the transaction is closed, so no return path leaves the journal
    // open.
    if (counted == 0) {
        host.ShowMessage(kNoComponentSelectedMessage);
        return;
    }
    if (refused) {
        // This one message covers both refusals, the range check and ChangeType.
        host.ShowMessage(kIncompatibleTypeMessage);
    }
    host.Repaint();
}

void COrvCtrl::OnPageProperties() {
    // The diagram is needed because a confirmed dialog marks it modified.
    if (!CanChangePage() || page->diagram == nullptr) {
        return;
    }
    CPageDialog dialog(page);
    dialog.OnInitDialog();
    if (host.RunPageDialog(dialog)) {
        page->diagram->SetModified();
        // pageRect is read again because the dialog can change the page's extent; other views are
        // told too.
        pageRect = page->GetPageRect();
        host.UpdateAllViews();
        host.Repaint();
    }
}

void COrvCtrl::OnDocumentProperties() {
    if (!CanChangePage() || page->diagram == nullptr) {
        return;
    }
    CDocumentDialog dialog(page->diagram);
    dialog.OnInitDialog();
    // Only a confirmed dialog marks the diagram modified and redraws every view.
    if (host.RunDocumentDialog(dialog)) {
        page->diagram->SetModified();
        pageRect = page->GetPageRect();
        host.UpdateAllViews();
        host.Repaint();
    }
}

void COrvCtrl::OnAddPage() {
    if (!CanChangePage() || page->diagram == nullptr) {
        return;
    }
    page->diagram->SetModified();
    // The control switches to the new page at once.
    AttachPage(page->diagram->AddPage());
    host.UpdateAllViews();
    host.Repaint();
}

void COrvCtrl::OnDeletePage() {
    // A diagram must keep at least one page, so a delete needs two or more.
    if (!CanChangePage() || page->diagram == nullptr || page->diagram->pages.size() < 2) {
        return;
    }
    // The page keeps its objects and journal for "Undo page delete".
    ORV_CHECK(page->diagram->DeletePage(page), "ERR524");
    // Afterwards the control shows no page, and commands that need one return early until a page
    // is attached.
    AttachPage(nullptr);
    host.UpdateAllViews();
    host.Repaint();
}

void COrvCtrl::OnEditConnections() {
    if (!CanChangePage()) {
        return;
    }
    // The editor works on this page and this control. Its result is not checked, and the hit
    // objects are forgotten afterwards because connections may have changed.
    CConnectionListEditor editor(page, this);
    editor.OnInitDialog();
    host.RunConnectionListEditor(editor);
    ForgetCurrentObjects();
}

// Copying needs only a page, not CanChangePage, so it also runs during a gesture. A failure
// reports WritePage's problem text and leaves the clipboard as it was.
void COrvCtrl::OnCopy() {
    if (page == nullptr) {
        return;
    }
    CMemoryOutputStream out;
    std::string problem;
    if (!WritePage(*page, out, true, &problem)) {
        host.ShowMessage(FormatText("The selection cannot be copied: %s", problem.c_str()));
        return;
    }
    // The stream's buffer is taken by pointer and length, so the clipboard text has exactly the
    // written bytes.
    if (!host.SetClipboardText(std::string(out.GetData(), out.GetLength()))) {
        host.ShowMessage(kClipboardWriteMessage);
    }
}

void COrvCtrl::OnPaste() {
    if (!CanChangePage()) {
        return;
    }
    std::string text;
    if (!host.GetClipboardText(text)) {
        host.ShowMessage(kClipboardReadMessage);
        return;
    }
    // The text is read into a scratch page with no diagram that shares this page's library, so a
    // failed or partial read never touches the page.
    CPage scratch(nullptr, page->library);
    bool read = false;
    {
        // The reader's messages reach the host only while this block runs; the earlier sink
        // returns at the closing brace.
        MessageSinkScope scope(host);
        CStringInputStream in(std::move(text));
        read = ReadPageText(scratch, in);
    }
    // The selection is cleared even when the read fails or is refused, so afterwards only pasted
    // objects can be selected.
    page->ClearSelection();
    // The totals are checked before anything moves. For example, a page 3 components short of
    // kMaxComponentsPerPage refuses a text holding 5.
    if (read && (page->components.size() + scratch.components.size() >
                     static_cast<size_t>(kMaxComponentsPerPage) ||
                 page->vertices.size() + scratch.vertices.size() >
                     static_cast<size_t>(kMaxFreeVerticesPerPage))) {
        host.ShowMessage(FormatText("The text cannot be pasted: the page would hold more than "
                                    "%d components or %d free vertices",
                                    kMaxComponentsPerPage, kMaxFreeVerticesPerPage));
        read = false;
    }
    if (read) {
        // The pasted objects arrive selected, so one drag moves them away as a group.
        scratch.SelectAll();
        scratch.MoveContentsTo(page);
        ForgetCurrentObjects();
    }
    // The repaint runs in every case, because the selection was cleared in every case.
    host.Repaint();
}

bool COrvCtrl::CanUndo() const {
    // Undo and redo share CanChangePage, so neither runs during a drag that holds a transaction
    // open.
    return CanChangePage() && page->journal.CanUndo();
}

void COrvCtrl::Undo() {
    if (!CanUndo()) {
        return;
    }
    // The page is checked before and after the journal changes it, so a broken structure is caught
    // next to the step that caused it.
    page->CheckIntegrity();
    page->journal.Undo(*page);
    page->CheckIntegrity();
    // Undo can remove objects, so no hit pointer is kept.
    ForgetCurrentObjects();
    RefreshComponentStatus();
    host.Repaint();
}

bool COrvCtrl::CanRedo() const {
    return CanChangePage() && page->journal.CanRedo();
}

void COrvCtrl::Redo() {
    if (!CanRedo()) {
        return;
    }
    page->CheckIntegrity();
    page->journal.Redo(*page);
    page->CheckIntegrity();
    ForgetCurrentObjects();
    host.Repaint();
}
