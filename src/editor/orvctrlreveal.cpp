// Showing one object of the attached page: selected alone, in the middle of the view.
#include "editor/orvctrl.h"
#include "editor/pageobject.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/page.h"
#include "model/vertex.h"

// Makes PageToClient map pagePoint to half the client size, the middle the repaint then shows.
void COrvCtrl::CentreOn(CPoint pagePoint) {
    centreX = pagePoint.x;
    centreY = pagePoint.y;
    host.Repaint();
}

void COrvCtrl::RevealObject(const PageObjectRef& object) {
    if (page == nullptr) {
        return;
    }
    // Any running mouse action is ended first, then the selection is replaced by the one object.
    if (mode != MODE_IDLE) {
        EndMouseAction();
    }
    page->ClearSelection();
    CPoint middle;
    // Each non-null field overrides middle, so the point wins over the connection and the
    // connection over the component.
    if (object.component != nullptr) {
        object.component->selected = 1;
        const CRect& box = object.component->pos;
        middle = {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
        ShowComponentStatus(object.component);
    }
    if (object.connection != nullptr) {
        object.connection->selected = 1;
        CPoint a = object.connection->id1->GetAbsPos();
        CPoint b = object.connection->id2->GetAbsPos();
        middle = {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2};
    }
    if (object.point != nullptr) {
        object.point->selected = 1;
        middle = object.point->GetAbsPos();
    }
    CentreOn(middle);
}
