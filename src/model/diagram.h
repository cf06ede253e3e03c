#pragma once

#include <list>
#include <string>

class CPage;
class CComponentLibrary;

// The content of one document: its pages in order, the pages deleted since it was opened (kept
// for "Undo page delete"), and the document-wide size, name, font and version.
class CDiagram {
  public:
    // A new diagram has one page, named Page 1.
    explicit CDiagram(const CComponentLibrary* typeLibrary = nullptr);
    ~CDiagram();
    CDiagram(const CDiagram&) = delete;
    CDiagram& operator=(const CDiagram&) = delete;

    // Appends a page; without a name (null or empty) it is called "Page <count + 1>".
    CPage* AddPage(const char* pageName = nullptr);
    // Moves page one place later; the last page goes to the head.
    void MovePageLater(CPage* page);
    // The page at a zero-based index, null past the end; a negative index gives the first page.
    CPage* GetPageAt(int index) const;
    void SetModified() { modified = 1; }
    void ClearModified();
    bool IsModified() const;
    void RemoveAllPages();
    // Moves page to deletedPages, unless it is the only page; false when refused.
    bool DeletePage(CPage* page);
    // The most recently deleted page comes back as the last page; null when there is none.
    CPage* RestoreDeletedPage();
    // Texts must not hold a double quote (IsStorableText).
    void SetName(std::string text);
    void SetFontName(std::string text);

    // Set by the changes no page journal records.
    int modified = 0;
    // Owned, most recent last.
    std::list<CPage*> deletedPages;
    std::string fontname;
    int fontsize = 12;
    std::string version = "1.0";
    std::string name;
    int width = 2100;
    int height = 2970;
    // Owned, in document order.
    std::list<CPage*> pages;
    // The component types that this diagram's pages use.
    const CComponentLibrary* library = nullptr;
};
