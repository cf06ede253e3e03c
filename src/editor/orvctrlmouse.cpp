// The mouse state machine: what a press, the moves of a drag, the release and a double click do.
#include "editor/componentdialog.h"
#include "editor/editlimits.h"
#include "editor/orvctrl.h"
#include "editor/pindialog.h"
#include "model/check.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"

#include <algorithm>
#include <utility>

namespace {

// The corners are ordered whatever the direction of the drag. For example, a drag from (50,80) to
// (10,20) gives left 10, top 20, right 50, bottom 80.
CRect NormalizedRect(CPoint a, CPoint b) {
    CRect r{a.x, a.y, b.x, b.y};
    if (r.right < r.left) {
        std::swap(r.left, r.right);
    }
    if (r.bottom < r.top) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// This gives null both for no point and for a free vertex.
CConnectionPoint* AsPin(CVertex* point) {
    return point != nullptr && point->IsPin() ? static_cast<CConnectionPoint*>(point) : nullptr;
}

// The box a new component of type takes when its top-left corner is at (left, top) and, for a
// type without a fixed size, its size is (width, height).
CRect BoxOfType(const CComponentType& type, int left, int top, int width, int height) {
    // A fixed size overrides the width and height the caller passes.
    if (type.fixedSize) {
        width = type.width;
        height = type.height;
    }
    return {left, top, left + width, top + height};
}

} // namespace

void COrvCtrl::RecordPressPoint(CPoint client) {
    // The raw client point serves the moved test and the rubber band. The snapped page point is
    // the origin of a move offset and the start of a new wire.
    downPoint = client;
    downPagePoint = SnapPoint(ClientToPage(client), gridStep);
}

void COrvCtrl::StartMoveSelection() {
    mode = MODE_MOVE_SELECTION;
    // Positions are saved once, so each move step places the selection from the saved positions
    // plus the whole offset instead of adding steps up. moveHasBounds is false when
    // SelectionBounds finds no bounds, and then no clamping is done.
    page->SavePositions();
    moveHasBounds = SelectionBounds(*page, false, moveBounds);
}

void COrvCtrl::OnPress(CPoint client) {
    bool ctrlHeld = host.IsCtrlDown();
    if (mode != MODE_IDLE) {
        // The release of the last gesture was lost: this press only finishes it.
        EndMouseAction();
        return;
    }
    if (page == nullptr) {
        return;
    }
    // Each press starts from empty hit slots, with no pin pressed and no wire being drawn.
    ForgetCurrentObjects();
    pressPin = nullptr;
    wireStart = nullptr;
    wireBend = nullptr;
    if (panMode) {
        mode = MODE_PAN;
        // The centre is saved so that PanTo can work from where the pan began.
        savedCentreX = centreX;
        savedCentreY = centreY;
    } else if (ctrlHeld) {
        // The selection is extended: nothing is cleared.
        ctrlAtDown = 1;
        // Points are tried first, skipping the pins of fixed-connection types, then segments, then
        // components; the first kind that hits stops the search.
        hitPoint = HitTestPoint(client, true, nullptr);
        if (hitPoint == nullptr) {
            hitConnection = HitTestConnection(client);
        }
        if (hitPoint == nullptr && hitConnection == nullptr) {
            hitComponent = HitTestComponent(client, false, nullptr);
        }
        // With Ctrl held, pressing a component or free vertex that is already selected drags the
        // selection. Anything else starts a region band, and a release without movement toggles
        // the object found instead.
        if ((hitComponent != nullptr && hitComponent->selected) ||
            (hitPoint != nullptr && !hitPoint->IsPin() && hitPoint->selected)) {
            StartMoveSelection();
        } else {
            mode = MODE_SELECT_REGION;
        }
    } else {
        ctrlAtDown = 0;
        page->ClearSelection();
        // After the selection is cleared, the press selects only what it hits.
        hitPoint = HitTestPoint(client, true, nullptr);
        if (hitPoint != nullptr) {
            // A pin of a selected component keeps its component selected.
            if (hitPoint->IsPin() && hitPoint->component->previousSelected) {
                hitPoint->component->selected = 1;
            }
            hitPoint->selected = 1;
            // Pins and free vertices have separate drag modes because a pin moves along a
            // component's border.
            mode = hitPoint->IsPin() ? MODE_DRAG_PIN : MODE_DRAG_VERTEX;
        } else if ((pressPin = FreeFixedPinAt(client)) != nullptr) {
            // A click still selects the component as before; a drag draws a wire from the pin.
            hitComponent = pressPin->component;
            // hitEdge keeps a real edge only when the test at this point finds the pin's own
            // component; otherwise it counts as inside.
            if (HitTestComponent(client, false, &hitEdge) != hitComponent) {
                hitEdge = HIT_INSIDE;
            }
            ShowComponentStatus(hitComponent);
            hitComponent->selected = 1;
            mode = MODE_PRESS_PIN;
        } else if ((hitConnection = HitTestConnection(client)) != nullptr) {
            hitConnection->selected = 1;
            mode = MODE_PRESS_CONNECTION;
        } else if ((hitComponent = HitTestComponent(client, false, &hitEdge)) != nullptr) {
            ShowComponentStatus(hitComponent);
            hitComponent->selected = 1;
            // A press inside, or anywhere on a fixed-size component, moves the selection. An edge
            // of a sizable component resizes it; its geometry is saved and its pin extents
            // recorded so that the edge cannot pass a pin.
            if (hitEdge == HIT_INSIDE || hitComponent->type->fixedSize) {
                StartMoveSelection();
            } else {
                mode = MODE_RESIZE;
                hitComponent->SaveGeometry();
                pinExtents = hitComponent->GetPinExtents();
            }
        } else {
            // A click here only leaves the selection cleared; a drag starts a new wire in
            // BeginDrag.
            mode = MODE_PRESS_EMPTY;
        }
    }
    // The mouse is captured so that the release arrives even outside the control; moved stays 0
    // until the pointer leaves the press point.
    host.CaptureMouse();
    RecordPressPoint(client);
    moved = 0;
    host.Repaint();
}

void COrvCtrl::OnDrag(CPoint client) {
    if (mode == MODE_IDLE) {
        return;
    }
    // wasMoved tells whether a band from an earlier move is on screen and must be erased first.
    int wasMoved = moved;
    if (!moved) {
        // A move event at the exact press point does not count as a drag, so a click stays a
        // click.
        if (client == downPoint) {
            return;
        }
        moved = 1;
        // BeginDrag runs once, at the first real move.
        BeginDrag();
    }
    if (mode == MODE_SELECT_REGION || mode == MODE_DRAW_COMPONENT) {
        // The band drawn last is inverted away before the mode can change its style.
        if (wasMoved) {
            DrawRubberBand();
        }
        currentPoint = client;
        // Ctrl is read on every move, so the band switches between selecting a region and drawing
        // a new component while it is dragged.
        mode = host.IsCtrlDown() ? MODE_SELECT_REGION : MODE_DRAW_COMPONENT;
        DrawRubberBand();
        return;
    }
    if (mode == MODE_PAN) {
        PanTo(client);
    } else {
        currentPoint = client;
        ApplyDrag();
    }
    host.Repaint();
}

// The journal is written at the first move only, so a press that never moves logs nothing. A
// resize logs its pins and its component in one closed step. Vertex, pin and wire drags leave
// their transaction open until FinishPinDrag or FinishVertexDrag closes it, and CanChangePage
// refuses commands meanwhile.
void COrvCtrl::BeginDrag() {
    CUndoLog& journal = page->journal;
    switch (mode) {
    case MODE_SELECT_REGION:
    case MODE_DRAW_COMPONENT:
    case MODE_PAN:
        break;
    case MODE_RESIZE:
        ORV_CHECK(hitComponent != nullptr, "ERR511");
        journal.BeginTransaction();
        for (const CConnectionPoint* pin : hitComponent->pins) {
            journal.Log(LOG_POINT_CHANGED, pin);
        }
        journal.Log(LOG_COMPONENT_CHANGED, hitComponent);
        journal.EndTransaction();
        break;
    case MODE_MOVE_SELECTION:
        page->RecordMove();
        break;
    case MODE_DRAG_VERTEX:
        ORV_CHECK(hitPoint != nullptr && !hitPoint->IsPin(), "ERR509");
        journal.BeginTransaction();
        journal.Log(LOG_POINT_CHANGED, hitPoint);
        break;
    case MODE_DRAG_PIN:
        ORV_CHECK(AsPin(hitPoint) != nullptr, "ERR508");
        journal.BeginTransaction();
        journal.Log(LOG_POINT_CHANGED, hitPoint);
        break;
    case MODE_PRESS_CONNECTION: {
        // A bend is pulled out of the connection at the press.
        journal.BeginTransaction();
        hitConnection->selected = 0;
        // The bend is placed at the unsnapped press point. The mode then becomes a vertex drag, so
        // the following moves drag the bend.
        CVertex* bend = page->AddVertex(ClientToPage(downPoint));
        hitPoint = bend;
        hitConnection->SplitConnection(bend);
        bend->selected = 1;
        mode = MODE_DRAG_VERTEX;
        break;
    }
    case MODE_PRESS_EMPTY:
        // A new wire from the press point on the grid; its far end follows the mouse.
        journal.BeginTransaction();
        StartNewWire(nullptr);
        break;
    case MODE_PRESS_PIN:
        // The same from the pin, connected to it; the component no longer moves.
        journal.BeginTransaction();
        // The component is deselected, so the drag draws a wire instead of moving it.
        hitComponent->selected = 0;
        hitComponent = nullptr;
        StartNewWire(pressPin);
        break;
    default:
        ORV_CHECK(false, "ERR514");
    }
}

void COrvCtrl::StartNewWire(CVertex* startPin) {
    // id1 starts at the pin or at the snapped press point, and id2 at the unsnapped press point.
    // MergePoint joins id1 into the pin, and the point it returns becomes wireStart.
    CConnection* wire = page->AddWire();
    wire->id1->pos = startPin != nullptr ? startPin->GetAbsPos() : downPagePoint;
    wire->id2->pos = ClientToPage(downPoint);
    wireStart = wire->id1;
    if (startPin != nullptr) {
        wireStart = page->MergePoint(startPin, wire->id1);
    }
    // The far end is the dragged point, so ApplyDrag moves it like any free vertex.
    hitPoint = wire->id2;
    hitPoint->selected = 1;
    mode = MODE_DRAG_VERTEX;
    if (orthogonalWires) {
        // The bend follows the mouse while the wire is drawn; the release places it for good.
        wireBend = page->AddVertex(wireStart->GetAbsPos());
        wire->SplitConnection(wireBend);
        KeepWireOrthogonal();
    }
}

void COrvCtrl::KeepWireOrthogonal() {
    if (wireBend != nullptr) {
        // The bend takes the far end's x and the start's y. For example, a start at (0,0) and an
        // end at (40,30) put it at (40,0): across first, then down.
        wireBend->pos = {hitPoint->pos.x, wireStart->GetAbsPos().y};
    }
}

// After the drop, a bend is inserted at (end x, start y) into the connection that directly joins
// the start and the end. When no such connection remains, nothing changes.
void COrvCtrl::BendNewWire() {
    CVertex* end = hitPoint;
    if (end == nullptr || end == wireStart) {
        return; // the wire vanished into its own start
    }
    CPoint a = wireStart->GetAbsPos();
    CPoint b = end->GetAbsPos();
    // Ends that already share an x or a y need no bend.
    if (a.x == b.x || a.y == b.y) {
        return;
    }
    for (CConnection* connection : page->connections) {
        if ((connection->id1 == wireStart && connection->id2 == end) ||
            (connection->id1 == end && connection->id2 == wireStart)) {
            CVertex* bend = page->AddVertex({b.x, a.y});
            if (connection->id1 == end) {
                // The bend goes between id1 and the far end: keep the start first.
                connection->ReplaceEnd(end, bend);
                page->AddConnection(bend, end);
            } else {
                connection->SplitConnection(bend);
            }
            return;
        }
    }
}

void COrvCtrl::ApplyDrag() {
    switch (mode) {
    case MODE_MOVE_SELECTION: {
        CPoint at = ClientToPage(currentPoint);
        // The offset from the press is snapped, then clamped so the selection stays within its
        // bounds. For example, a press at page (100,100) and a pointer at (130,90) give an offset
        // of (30,-10).
        CPoint d = SnapPoint({at.x - downPagePoint.x, at.y - downPagePoint.y}, gridStep);
        if (moveHasBounds) {
            d.x = ClampShift(d.x, moveBounds.left, moveBounds.right);
            d.y = ClampShift(d.y, moveBounds.top, moveBounds.bottom);
        }
        page->MoveSelectionFromSaved(d.x, d.y);
        break;
    }
    case MODE_RESIZE: {
        CPoint p = SnapPoint(ClientToPage(currentPoint), gridStep);
        int g = gridStep;
        CRect& box = hitComponent->pos;
        // No side may grow beyond what a document stores.
        switch (hitEdge) {
        case HIT_TOP:
            // The edge may not move further than kEditLimit from the opposite side. If it would
            // reach the outermost pin, it stops one grid step beyond it: with the pins' top at 50
            // and a grid of 10, a pointer at 60 puts the top at 40.
            p.y = std::max(p.y, box.bottom - kEditLimit);
            if (p.y >= pinExtents.top) {
                p.y = pinExtents.top - g;
            }
            box.top = p.y;
            break;
        case HIT_LEFT:
            p.x = std::max(p.x, box.right - kEditLimit);
            if (p.x >= pinExtents.left) {
                p.x = pinExtents.left - g;
            }
            box.left = p.x;
            break;
        case HIT_BOTTOM:
            p.y = std::min(p.y, box.top + kEditLimit);
            if (p.y <= pinExtents.bottom) {
                p.y = pinExtents.bottom + g;
            }
            box.bottom = p.y;
            break;
        case HIT_RIGHT:
            p.x = std::min(p.x, box.left + kEditLimit);
            if (p.x <= pinExtents.right) {
                p.x = pinExtents.right + g;
            }
            box.right = p.x;
            break;
        default:
            ORV_CHECK(false, "ERR503");
        }
        // The pins are updated after the box has its new edge.
        hitComponent->FollowResizedEdge(hitEdge);
        break;
    }
    case MODE_DRAG_PIN:
        ORV_CHECK(AsPin(hitPoint) != nullptr, "ERR504");
        DragPinTo(currentPoint);
        break;
    case MODE_DRAG_VERTEX:
        ORV_CHECK(hitPoint != nullptr && !hitPoint->IsPin(), "ERR505");
        // The point takes the raw position and is then snapped, and a bend being drawn follows it.
        hitPoint->pos = ClientToPage(currentPoint);
        hitPoint->SnapToGrid(gridStep);
        KeepWireOrthogonal();
        break;
    default:
        break;
    }
}

void COrvCtrl::DragPinTo(CPoint client) {
    CConnectionPoint* pin = AsPin(hitPoint);
    // The pin goes onto the border of the component under the pointer, skipping fixed-connection
    // types, or else its own. Only its offset changes here; moving it to another component waits
    // for the release.
    CComponent* q = HitTestComponent(client, true, nullptr);
    CPoint before = pin->pos;
    AttachPinToBorder(q != nullptr ? q : pin->component, pin, client);
    // Far-apart components would give an offset a document cannot store: the pin stays.
    if (!InEditRange(pin->pos.x) || !InEditRange(pin->pos.y)) {
        pin->pos = before;
    }
}

void COrvCtrl::EndMouseAction() {
    if (mode != MODE_IDLE) {
        host.ReleaseMouse();
        if (moved && (mode == MODE_SELECT_REGION || mode == MODE_DRAW_COMPONENT)) {
            // The band is inverted away before what it selects or creates is drawn.
            DrawRubberBand();
        }
        // A drag finishes its mode. A Ctrl click without movement toggles what was hit, and a
        // plain click keeps the selection the press made; no transaction is open then, because
        // BeginDrag never ran.
        if (moved) {
            FinishDrag();
        } else if (ctrlAtDown) {
            // A Ctrl click toggles the object it found.
            if (hitPoint != nullptr) {
                hitPoint->selected = !hitPoint->selected;
            }
            if (hitConnection != nullptr) {
                hitConnection->selected = !hitConnection->selected;
            }
            if (hitComponent != nullptr) {
                hitComponent->selected = !hitComponent->selected;
            }
        }
    }
    // The mode is reset on every path, even when no gesture was running.
    mode = MODE_IDLE;
    RefreshComponentStatus();
    host.Repaint();
}

void COrvCtrl::FinishDrag() {
    switch (mode) {
    case MODE_SELECT_REGION:
        // The band is in client coordinates and is converted to the page before selecting.
        page->SelectInRect(ClientRectToPage(NormalizedRect(downPoint, currentPoint)));
        break;
    case MODE_DRAW_COMPONENT:
        DrawComponentInBand();
        break;
    case MODE_RESIZE:
        // The resize is applied once more at the release point, so the final box matches where the
        // button came up.
        ApplyDrag();
        break;
    case MODE_MOVE_SELECTION:
    case MODE_PAN:
        break;
    case MODE_DRAG_PIN:
        ORV_CHECK(AsPin(hitPoint) != nullptr, "ERR517");
        FinishPinDrag();
        break;
    case MODE_DRAG_VERTEX:
        ORV_CHECK(hitPoint != nullptr && !hitPoint->IsPin(), "ERR518");
        FinishVertexDrag();
        break;
    default:
        ORV_CHECK(false, "ERR519");
    }
}

void COrvCtrl::FinishPinDrag() {
    CConnectionPoint* pin = AsPin(hitPoint);
    CComponent* own = pin->component;
    CComponent* q = HitTestComponent(currentPoint, true, nullptr);
    CPoint before = pin->pos;
    // The pin is attached and snapped first, and the range checks below then decide whether it
    // keeps that offset.
    AttachPinToBorder(q != nullptr ? q : own, pin, currentPoint);
    pin->SnapToGrid(gridStep);
    // After AttachPinToBorder the offset is still relative to the old component. Moving the pin to
    // q needs the offset relative to q to fit as well: a pin 20 past q's left edge of 300, with
    // its own left at 100, holds 220 now and 20 after the move.
    if (q != nullptr && q != own) {
        // The offset is logged relative to the old component and then converted to q's.
        long long rehomedX = static_cast<long long>(pin->pos.x) + own->pos.left - q->pos.left;
        long long rehomedY = static_cast<long long>(pin->pos.y) + own->pos.top - q->pos.top;
        if (InEditRange(pin->pos.x) && InEditRange(pin->pos.y) && InEditRange(rehomedX) &&
            InEditRange(rehomedY)) {
            pin->Rehome(q);
        } else {
            pin->pos = before;
        }
    } else if (!InEditRange(pin->pos.x) || !InEditRange(pin->pos.y)) {
        pin->pos = before;
    }
    // This closes the transaction opened by BeginDrag.
    page->journal.EndTransaction();
}

void COrvCtrl::FinishVertexDrag() {
    CVertex* v = hitPoint;
    if (wireBend != nullptr) {
        // The drop rules see the plain wire; the bend comes back on its final ends.
        page->MergePoint(wireStart, wireBend);
        wireBend = nullptr;
    }
    // The target excludes the dragged point itself but includes the pins of fixed-connection
    // types.
    CVertex* t = HitTestPoint(currentPoint, false, v);
    bool merge = false;
    if (t != nullptr) {
        if (t->IsPin()) {
            // A pin takes the point only when the pin is unconnected and the point is a loose end.
            // A free vertex takes it when either one is a loose end or when the two are already
            // connected.
            merge = t->connectionCount == 0 && v->connectionCount == 1;
        } else {
            merge = v->connectionCount == 1 || t->connectionCount == 1 || page->AreConnected(v, t);
        }
    }
    CConnection* c = nullptr;
    CComponent* k = nullptr;
    if (merge) {
        // The merge deletes or re-attaches every connection of v.
        if (hitConnection != nullptr && (hitConnection->id1 == v || hitConnection->id2 == v)) {
            hitConnection = nullptr;
        }
        // The page is checked around the merge because the merge rewires connections.
        page->CheckIntegrity();
        // The point MergePoint returns becomes the hit point.
        hitPoint = page->MergePoint(t, v);
        page->CheckIntegrity();
    } else if ((c = HitTestConnection(currentPoint)) != nullptr && c->id1 != v && c->id2 != v &&
               v->connectionCount == 1) {
        // The loose end becomes a junction on c.
        c->SplitConnection(v);
        v->selected = 0;
    } else if ((k = HitTestComponent(currentPoint, false, nullptr)) != nullptr &&
               !k->type->fixedConnection && v->connectionCount == 1 &&
               k->pins.size() < static_cast<size_t>(kMaxPinsPerComponent) &&
               k->pos.Width() <= kEditLimit && k->pos.Height() <= kEditLimit) {
        // The wire ends at a new pin on k's border.
        CConnectionPoint* pin = k->AddPin(0, 0);
        AttachPinToBorder(k, pin, currentPoint);
        hitPoint = page->MergePoint(pin, v);
    }
    // The bend is placed after any merge, using the surviving end held in hitPoint.
    if (orthogonalWires && wireStart != nullptr) {
        BendNewWire();
    }
    // Clearing wireStart keeps a later vertex drag from being bent.
    wireStart = nullptr;
    page->journal.EndTransaction();
}

// Only unconnected pins of fixed-connection types count. HitTestPoint skips those pins on a press,
// so a press on one can start a wire. The box is the one HitTestPoint uses, 10 units either side,
// with the upper bound excluded.
CConnectionPoint* COrvCtrl::FreeFixedPinAt(CPoint client) const {
    if (page == nullptr) {
        return nullptr;
    }
    CPoint m = ClientToPage(client);
    // The pins' own hit rule: the half-open box of 20 units around the mouse.
    for (CComponent* component : page->components) {
        if (component->type == nullptr || !component->type->fixedConnection) {
            continue;
        }
        for (CConnectionPoint* pin : component->pins) {
            CPoint p = component->PinToPage(pin);
            if (pin->connectionCount == 0 && m.x - 10LL <= p.x && p.x < m.x + 10LL &&
                m.y - 10LL <= p.y && p.y < m.y + 10LL) {
                return pin;
            }
        }
    }
    return nullptr;
}

CComponentType* COrvCtrl::TypeForNewComponent() {
    CComponentType* type = host.CurrentComponentType();
    // CheckPlaceable has shown its message when this gives null.
    return CheckPlaceable(type) ? type : nullptr;
}

// Null and out-of-range types are refused, each with its own message.
bool COrvCtrl::CheckPlaceable(CComponentType* type) {
    if (type == nullptr) {
        host.ShowMessage(kNoComponentTypeMessage);
        return false;
    }
    if (!TypeIsPlaceable(*type)) {
        host.ShowMessage(FormatText("The component type %s cannot be placed: its size or its "
                                    "pins reach beyond the largest page a document holds.",
                                    type->name.c_str()));
        return false;
    }
    return true;
}

void COrvCtrl::DrawComponentInBand() {
    CComponentType* type = TypeForNewComponent();
    if (type == nullptr) {
        return;
    }
    // A band that snaps to zero width or height gets one grid step in that direction.
    CRect r = SnapRect(ClientRectToPage(NormalizedRect(downPoint, currentPoint)), gridStep);
    if (r.right == r.left) {
        r.right = r.left + gridStep;
    }
    if (r.bottom == r.top) {
        r.bottom = r.top + gridStep;
    }
    CRect box = BoxOfType(*type, r.left, r.top, r.Width(), r.Height());
    // When FitIntoEditRange returns false, nothing is placed and no message is shown.
    if (!FitIntoEditRange(box)) {
        return;
    }
    PlaceComponent(type, box);
}

void COrvCtrl::PlaceComponent(CComponentType* type, CRect box) {
    // The component and the pins its type adds are one undo step: undoing it never leaves a
    // fixed-connection component without its pins.
    page->journal.BeginTransaction();
    CComponent* component = page->AddComponent();
    component->pos = box;
    component->SetType(type);
    page->journal.EndTransaction();
}

void COrvCtrl::CreateComponentAt(CPoint pagePoint, CComponentType* type) {
    CPoint p = SnapPoint(pagePoint, gridStep);
    // A sizable type gets 15 by 10 grid steps. A fixed 40 by 20 type clicked at (200,100) on a
    // grid of 10 has a half of (20,10) and ends at (180,90,220,110).
    CRect box = BoxOfType(*type, p.x, p.y, 15 * gridStep, 10 * gridStep);
    // Centred on the click, on the grid.
    CPoint half = SnapPoint({box.Width() / 2, box.Height() / 2}, gridStep);
    box = {box.left - half.x, box.top - half.y, box.right - half.x, box.bottom - half.y};
    if (!FitIntoEditRange(box)) {
        return;
    }
    page->ClearSelection();
    PlaceComponent(type, box);
    // Only the new component is selected afterwards.
    page->components.back()->selected = 1;
}

void COrvCtrl::OnDoubleClick(CPoint client) {
    // This ends the gesture left open by the press of the double click.
    if (mode != MODE_IDLE) {
        EndMouseAction();
    }
    if (page == nullptr) {
        return;
    }
    hitPoint = HitTestPoint(client, true, nullptr);
    // The double click tries a pin first, then a component, then a connection with a pin end;
    // otherwise it creates a component.
    if (CConnectionPoint* pin = AsPin(hitPoint)) {
        page->ClearSelection();
        pin->selected = 1;
        host.Repaint();
        CPinDialog dialog(pin);
        dialog.OnInitDialog();
        host.RunPinDialog(dialog);
        host.Repaint();
        return;
    }
    hitComponent = HitTestComponent(client, false, &hitEdge);
    if (hitComponent != nullptr) {
        page->ClearSelection();
        hitComponent->selected = 1;
        host.Repaint();
        CComponentDialog dialog(hitComponent);
        dialog.OnInitDialog();
        host.RunComponentDialog(dialog);
        host.Repaint();
        return;
    }
    hitConnection = HitTestConnection(client);
    if (hitConnection != nullptr && (hitConnection->id1->IsPin() || hitConnection->id2->IsPin())) {
        CVertex* end = hitConnection->id1->IsPin() ? hitConnection->id1 : hitConnection->id2;
        if (hitConnection->id1->IsPin() && hitConnection->id2->IsPin()) {
            // The end nearer the click; id2 on a tie.
            CPoint m = ClientToPage(client);
            // The distances are squared in 64 bits, so far-apart coordinates do not overflow.
            auto distance = [m](CPoint p) {
                long long dx = static_cast<long long>(p.x) - m.x;
                long long dy = static_cast<long long>(p.y) - m.y;
                return dx * dx + dy * dy;
            };
            end = distance(hitConnection->id1->GetAbsPos()) <
                          distance(hitConnection->id2->GetAbsPos())
                      ? hitConnection->id1
                      : hitConnection->id2;
        }
        page->ClearSelection();
        end->selected = 1;
        host.Repaint();
        CPinDialog dialog(AsPin(end));
        dialog.OnInitDialog();
        host.RunPinDialog(dialog);
        host.Repaint();
        return;
    }
    // Nothing to open: a component of the current type, centred on the click.
    if (CComponentType* type = TypeForNewComponent()) {
        CreateComponentAt(ClientToPage(client), type);
    }
    host.Repaint();
}

bool COrvCtrl::DropComponent(CComponentType* type, CPoint client) {
    if (!CanChangePage() || !CheckPlaceable(type)) {
        return false;
    }
    // The client is measured before the drop point is converted to page coordinates.
    MeasureClient();
    // Creating is one undo step of its own; a box that does not fit creates nothing.
    size_t before = page->components.size();
    CreateComponentAt(ClientToPage(client), type);
    if (page->components.size() == before) {
        return false;
    }
    host.Repaint();
    return true;
}

RubberBand COrvCtrl::CurrentRubberBand() const {
    // The band is in client coordinates; the flag is true while it selects a region.
    return {NormalizedRect(downPoint, currentPoint), mode == MODE_SELECT_REGION};
}

void COrvCtrl::DrawRubberBand() {
    host.DrawRubberBand(CurrentRubberBand());
}

namespace {

std::string StatusTextOf(const CComponent& component) {
    // The text is the type name (empty without a type), the outer text, then the x range and the y
    // range, such as "%s %s 100..250 40..90".
    const char* typeName = component.type != nullptr ? component.type->name.c_str() : "";
    return FormatText("%s %s %d..%d %d..%d", typeName, component.outerText.c_str(),
                      component.pos.left, component.pos.right, component.pos.top,
                      component.pos.bottom);
}

} // namespace

void COrvCtrl::ShowComponentStatus(const CComponent* component) {
    statusComponent = component;
    statusText = StatusTextOf(*component);
    host.SetStatusText(statusText);
}

void COrvCtrl::RefreshComponentStatus() {
    if (statusComponent == nullptr) {
        return;
    }
    // Only the address is compared until the component is found on the page: a deleted one
    // must not be read.
    bool onPage = false;
    if (page != nullptr) {
        for (const CComponent* component : page->components) {
            onPage = onPage || component == statusComponent;
        }
    }
    // A component that is no longer on the page is forgotten and the status line is emptied.
    if (!onPage) {
        statusComponent = nullptr;
        statusText.clear();
        host.SetStatusText(statusText);
        return;
    }
    std::string text = StatusTextOf(*statusComponent);
    // The host is called only when the text actually changed.
    if (text != statusText) {
        statusText = text;
        host.SetStatusText(statusText);
    }
}
