#include "editor/pageviewports.h"

#include "editor/orvctrl.h"

void PageViewports::Attach(COrvCtrl& ctrl, CPage* page) {
    if (ctrl.page != nullptr) {
        saved[ctrl.page] = ctrl.GetViewport();
    }
    bool changed = page != ctrl.page;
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
