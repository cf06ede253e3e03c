/*
 * Owns the document's pages and its deleted pages as two lists of raw pointers, and deletes both
 * in RemoveAllPages on destruction. Page edits are tracked by each page's journal, and all other
 * changes by modified.
 */
#include "model/diagram.h"

#include "model/check.h"
#include "model/enums.h"
#include "model/messages.h"
#include "model/page.h"

#include <algorithm>

CDiagram::CDiagram(const CComponentLibrary* typeLibrary) : library(typeLibrary) {
    AddPage();
}

CDiagram::~CDiagram() {
    RemoveAllPages();
}

CPage* CDiagram::AddPage(const char* pageName) {
    auto* page = new CPage(this);
    if (pageName != nullptr && pageName[0] != '\0') {
        page->name = pageName;
    } else {
        // Numbered by the count before appending: with two pages, the new one is "Page 3".
        page->name = FormatText("Page %d", static_cast<int>(pages.size()) + 1);
    }
    pages.push_back(page);
    return page;
}

void CDiagram::MovePageLater(CPage* page) {
    ORV_CHECK(page != nullptr, "ERR433");
    auto at = std::find(pages.begin(), pages.end(), page);
    ORV_CHECK(at != pages.end(), "ERR434");
    auto following = pages.erase(at);
    // Example with A, B, C: moving A gives B, A, C. Moving C, erase returns end and C goes to the
    // head, giving C, A, B.
    if (following == pages.end()) {
        pages.push_front(page);
    } else {
        pages.insert(std::next(following), page);
    }
}

CPage* CDiagram::GetPageAt(int index) const {
    int i = 0;
    for (CPage* page : pages) {
        // An index of zero or a negative index stops at the first page.
        if (i >= index) {
            return page;
        }
        ++i;
    }
    return nullptr;
}

void CDiagram::ClearModified() {
    modified = 0;
    for (CPage* page : pages) {
        page->journal.unsavedSteps = 0;
    }
}

bool CDiagram::IsModified() const {
    return modified != 0 || std::any_of(pages.begin(), pages.end(), [](const CPage* page) {
               return page->journal.unsavedSteps != 0;
           });
}

void CDiagram::RemoveAllPages() {
    for (CPage* page : pages) {
        delete page;
    }
    pages.clear();
    for (CPage* page : deletedPages) {
        delete page;
    }
    deletedPages.clear();
}

bool CDiagram::DeletePage(CPage* page) {
    auto at = std::find(pages.begin(), pages.end(), page);
    // Refused for the last remaining page or for a page not in the list.
    if (pages.size() < 2 || at == pages.end()) {
        return false;
    }
    // The page stays alive in deletedPages. modified is set because no page journal records the
    // removal.
    deletedPages.push_back(page);
    modified = 1;
    pages.erase(at);
    return true;
}

CPage* CDiagram::RestoreDeletedPage() {
    if (deletedPages.empty()) {
        return nullptr;
    }
    CPage* page = deletedPages.back();
    deletedPages.pop_back();
    pages.push_back(page);
    return page;
}

void CDiagram::SetName(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    name = std::move(text);
}

void CDiagram::SetFontName(std::string text) {
    ORV_CHECK(IsStorableText(text), "ERR1060");
    fontname = std::move(text);
}
