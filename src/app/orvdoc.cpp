#include "app/orvdoc.h"

#include "app/orvview.h"

void COrvDoc::UpdateAllViews() {
    // A view may be added or closed by what an update shows; work on a copy.
    std::vector<COrvView*> shown = views;
    for (COrvView* view : shown) {
        view->OnUpdate();
    }
}
