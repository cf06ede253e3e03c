#pragma once

#include "editor/navigation.h"

#include <unordered_map>

class COrvCtrl;
class CPage;

// The zoom and centre of each page a window has shown, so that coming back to a page shows it
// as it was left. A page shown for the first time starts fitted to its drawing, except the first
// page of a new document, which keeps the control's default view.
class PageViewports {
  public:
    // fitFirstPage: the window shows a document read from a file.
    explicit PageViewports(bool fitFirstPage) : fitNextNewPage(fitFirstPage) {}

    // Shows page in ctrl, keeping the view of the page shown before it.
    void Attach(COrvCtrl& ctrl, CPage* page);
    // Forgets the pages for which keep answers false (they have left the document).
    template <class Keep>
    void ForgetUnless(Keep keep) {
        std::erase_if(saved, [&keep](const auto& entry) { return !keep(entry.first); });
        if (shownPage != nullptr && !keep(shownPage)) {
            shownPage = nullptr;
        }
    }

  private:
    std::unordered_map<const CPage*, ViewportState> saved;
    // The page this window showed last; only compared, never followed.
    const CPage* shownPage = nullptr;
    bool fitNextNewPage;
};
