// The keys of the editing control: centre, zoom, nudge, resize and delete.
#include "editor/editlimits.h"
#include "editor/orvctrl.h"
#include "model/page.h"

bool COrvCtrl::CanChangePage() const {
    // A gesture holds the page (a vertex or pin drag even an open transaction): keys and commands
    // that change it wait for the release.
    return page != nullptr && mode == MODE_IDLE && !page->journal.inTransaction;
}

void COrvCtrl::OnKey(int key) {
    int g = gridStep;
    bool ctrlHeld = host.IsCtrlDown();
    switch (key) {
    case VK_SPACE:
        CentreOnCursor();
        break;
    case VK_ADD:
        if (!ctrlHeld) {
            return;
        }
        [[fallthrough]];
    case VK_PRIOR:
        CentreOnCursor();
        ZoomIn();
        break;
    case VK_SUBTRACT:
        if (!ctrlHeld) {
            return;
        }
        [[fallthrough]];
    case VK_NEXT:
        CentreOnCursor();
        ZoomOut();
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (!CanChangePage()) {
            return;
        }
        int dx = key == VK_LEFT ? -g : key == VK_RIGHT ? g : 0;
        int dy = key == VK_UP ? -g : key == VK_DOWN ? g : 0;
        bool shiftHeld = host.IsShiftDown();
        bool resize = shiftHeld || ctrlHeld;
        if (resize ? !ResizeKeepsSelectionStorable(*page, g)
                   : !MoveKeepsSelectionStorable(*page, dx, dy)) {
            return;
        }
        if (resize) {
            page->RecordResize();
            // Shift moves the right or bottom edge, Ctrl the left or top one.
            page->ResizeSelection(dx, dy, !shiftHeld, g);
        } else {
            page->RecordMove();
            page->MoveSelection(dx, dy);
        }
        break;
    }
    case VK_DELETE:
        if (!CanChangePage()) {
            return;
        }
        page->DeleteSelection();
        ForgetCurrentObjects();
        break;
    default:
        return;
    }
    RefreshComponentStatus();
    host.Repaint();
}
