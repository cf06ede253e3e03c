/*
 * Keeps each connection's id registered in its page's connectionIds, from construction through
 * page moves until destruction.
 */
#include "model/connection.h"

#include "model/page.h"

CConnection::CConnection(CPage* owner, int requestedId) : page(owner) {
    id = page->connectionIds.Register(this, requestedId);
}

CConnection::~CConnection() {
    page->connectionIds.ReleaseId(id);
}

void CConnection::MoveToPage(CPage* other) {
    page->connectionIds.ReleaseId(id);
    id = other->connectionIds.IssueId(this);
    page = other;
}
