#include "editor/pageviewports.h"

#include "editor/orvctrl.h"

void PageViewports::Attach(COrvCtrl& ctrl, CPage* page) {
    // The control may already show page (a command attached it): the view it has is still that
    // of the page shown before.
    if (shownPage != nullptr && shownPage != page) {
        saved[shownPage] = ctrl.GetViewport();
    }
    bool changed = page != shownPage;
    shownPage = page;
    bool fitNew = fitNextNewPage;
    ctrl.AttachPage(page);
    if (page == nullptr) {
        return;
    }
    fitNextNewPage = true; // only the very first page of a new document keeps the default
    if (!changed) {
        return;
    }
    auto found = saved.find(page);
    if (found != saved.end()) {
        ctrl.SetViewport(found->second);
    } else if (fitNew) {
        ctrl.FitDrawingOnceSized();
    }
}
