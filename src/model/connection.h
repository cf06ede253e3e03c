#pragma once

#include "model/object.h"
#include "model/objectlist.h"

class CPage;
class CVertex;

// One straight wire segment between two points of the same page. Destroying a connection does
// not touch its ends: whoever deletes one lowers both ends' connectionCount first.
class CConnection : public CObject, public CListHook {
  public:
    // Registers in the page's connectionIds: 0 asks for a new id, any other id is re-used (undo).
    CConnection(CPage* owner, int requestedId = 0);
    ~CConnection() override;

    // Takes a new id in the other page.
    void MoveToPage(CPage* other);

    // Editing operations (pageediting.cpp), journalled.
    // Runs from id1 to point, and a new connection from point to id2; point must be neither end.
    void SplitConnection(CVertex* point);
    // Re-attaches the end at oldEnd to newEnd and moves one count from the one to the other.
    void ReplaceEnd(CVertex* oldEnd, CVertex* newEnd);

    int id = 0;
    CPage* page = nullptr;
    CVertex* id1 = nullptr;
    CVertex* id2 = nullptr;
    int selected = 0;
};
