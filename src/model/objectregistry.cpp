#include "model/objectregistry.h"

#include "model/check.h"

#include <cstddef>

int CObjectRegistry::Register(void* object, int requestedId) {
    if (requestedId == 0) {
        return IssueId(object);
    }
    InsertId(object, requestedId);
    return requestedId;
}

void** CObjectRegistry::Slot(int id) {
    ORV_CHECK(!discarded, "ERR1065");
    if (id >= 1 && id < nextId) {
        return &dense[static_cast<std::size_t>(id - 1)];
    }
    auto found = above.find(id);
    return found == above.end() ? nullptr : &found->second;
}

void CObjectRegistry::AddEntry(int id, void* object) {
    if (Count() == capacity) {
        capacity = capacity == 0 ? 128 : capacity * 2;
        dense.reserve(static_cast<std::size_t>(capacity));
    }
    if (id == nextId) {
        dense.push_back(object);
        ++nextId;
        SkipTakenIds();
    } else {
        ORV_CHECK(id > nextId, "ERR450");
        above.emplace(id, object);
    }
}

// Entries that InsertId placed above the old nextId become part of the dense run.
void CObjectRegistry::SkipTakenIds() {
    while (!above.empty() && above.begin()->first == nextId) {
        dense.push_back(above.begin()->second);
        above.erase(above.begin());
        ++nextId;
    }
    ORV_CHECK(above.empty() || above.begin()->first > nextId, "ERR451");
}

int CObjectRegistry::IssueId(void* object) {
    if (!freeIds.empty()) {
        int id = *freeIds.begin();
        freeIds.erase(freeIds.begin());
        *Slot(id) = object;
        return id;
    }
    int id = nextId;
    AddEntry(id, object);
    return id;
}

void CObjectRegistry::InsertId(void* object, int id) {
    ORV_CHECK(id > 0, "ERR448");
    if (void** slot = Slot(id)) {
        ORV_CHECK(*slot == nullptr, "ERR448");
        *slot = object;
        // Objects coming back in a batch take their ids lowest first: mostly the first free one.
        if (!freeIds.empty() && *freeIds.begin() == id) {
            freeIds.erase(freeIds.begin());
        } else {
            freeIds.erase(id);
        }
        return;
    }
    AddEntry(id, object);
}

void CObjectRegistry::Discard() {
    dense = {};
    above.clear();
    freeIds.clear();
    discarded = true;
}

void CObjectRegistry::ReleaseId(int id) {
    if (discarded) {
        return;
    }
    void** slot = Slot(id);
    ORV_CHECK(slot != nullptr && *slot != nullptr, "ERR452");
    *slot = nullptr;
    freeIds.insert(id);
}

void* CObjectRegistry::FindObject(int id) const {
    void** slot = const_cast<CObjectRegistry*>(this)->Slot(id);
    return slot == nullptr ? nullptr : *slot;
}
