#pragma once

#include "model/geometry.h"

#include <memory>

class CPage;

// What "Copy as picture" draws: the selected objects alone, on a page of their own as Copy
// would put them on the clipboard, cropped to what they cover; or, when nothing is selected,
// the whole page in its box.
class CPictureSubject {
  public:
    explicit CPictureSubject(CPage& page);
    ~CPictureSubject();
    CPictureSubject(const CPictureSubject&) = delete;
    CPictureSubject& operator=(const CPictureSubject&) = delete;

    // The page to render: the shown page or the copy of its selection.
    const CPage& Page() const;
    // The part of Page() the picture shows, in page coordinates; never empty.
    CRect Region() const { return region; }
    bool IsSelection() const { return selection != nullptr; }

  private:
    const CPage& page;
    std::unique_ptr<CPage> selection;
    CRect region;
};

// The box, in page coordinates, of everything the page draws, texts measured with the export
// font of fontSize; an empty box for a page that draws nothing.
CRect DrawnBounds(const CPage& page, int fontSize);
