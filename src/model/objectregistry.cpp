#include "model/objectregistry.h"

#include "model/check.h"

#include <cstddef>

struct CObjectRegistry::Entries {
    // dense[i] holds the object of id i + 1, for the ids 1 to nextId - 1.
    std::vector<void*> dense;
    // Entries above nextId, placed by InsertId.
    std::map<int, void*> above;
    // Every id whose entry holds no object, so IssueId finds the lowest without a scan.
    std::set<int> freeIds;
    int nextId = 1;
    int capacity = 0;
    bool discarded = false;
};

CObjectRegistry::CObjectRegistry() = default;

CObjectRegistry::~CObjectRegistry() = default;

int CObjectRegistry::NextId() const {
    return entries ? entries->nextId : 1;
}

int CObjectRegistry::Count() const {
    return entries ? static_cast<int>(entries->dense.size() + entries->above.size()) : 0;
}

int CObjectRegistry::Capacity() const {
    return entries ? entries->capacity : 0;
}

CObjectRegistry::Entries& CObjectRegistry::Made() {
    if (!entries) [[unlikely]] {
        entries = std::make_unique<Entries>();
    }
    return *entries;
}

int CObjectRegistry::Register(void* object, int requestedId) {
    if (requestedId == 0) {
        return IssueId(object);
    }
    InsertId(object, requestedId);
    return requestedId;
}

// Null for an id without entry; a registry that has none yet has no entry at all.
void** CObjectRegistry::Slot(int id) const {
    if (!entries) {
        return nullptr;
    }
    Entries& e = *entries;
    ORV_CHECK(!e.discarded, "ERR1065");
    if (id >= 1 && id < e.nextId) {
        return &e.dense[static_cast<std::size_t>(id - 1)];
    }
    auto found = e.above.find(id);
    return found == e.above.end() ? nullptr : &found->second;
}

void CObjectRegistry::AddEntry(int id, void* object) {
    Entries& e = entries ? *entries : Made();
    if (static_cast<int>(e.dense.size() + e.above.size()) == e.capacity) {
        e.capacity = e.capacity == 0 ? 128 : e.capacity * 2;
        e.dense.reserve(static_cast<std::size_t>(e.capacity));
    }
    if (id == e.nextId) {
        e.dense.push_back(object);
        ++e.nextId;
        if (!e.above.empty()) {
            SkipTakenIds();
        }
    } else {
        ORV_CHECK(id > e.nextId, "ERR450");
        e.above.emplace(id, object);
    }
}

// Entries that InsertId placed above the old nextId become part of the dense run.
void CObjectRegistry::SkipTakenIds() {
    Entries& e = *entries;
    while (!e.above.empty() && e.above.begin()->first == e.nextId) {
        e.dense.push_back(e.above.begin()->second);
        e.above.erase(e.above.begin());
        ++e.nextId;
    }
    ORV_CHECK(e.above.empty() || e.above.begin()->first > e.nextId, "ERR451");
}

int CObjectRegistry::IssueId(void* object) {
    if (entries && !entries->freeIds.empty()) {
        std::set<int>& freeIds = entries->freeIds;
        int id = *freeIds.begin();
        freeIds.erase(freeIds.begin());
        *Slot(id) = object;
        return id;
    }
    int id = NextId();
    AddEntry(id, object);
    return id;
}

void CObjectRegistry::InsertId(void* object, int id) {
    ORV_CHECK(id > 0, "ERR448");
    if (void** slot = Slot(id)) {
        ORV_CHECK(*slot == nullptr, "ERR448");
        *slot = object;
        // Objects coming back in a batch take their ids lowest first: mostly the first free one.
        std::set<int>& freeIds = entries->freeIds;
        if (!freeIds.empty() && *freeIds.begin() == id) {
            freeIds.erase(freeIds.begin());
        } else {
            freeIds.erase(id);
        }
        return;
    }
    AddEntry(id, object);
}

// A registry that never had an entry has nothing to forget, and no object can release an id of
// it, so it stays without containers.
void CObjectRegistry::Discard() {
    if (!entries) {
        return;
    }
    entries->dense = {};
    entries->above.clear();
    entries->freeIds.clear();
    entries->discarded = true;
}

void CObjectRegistry::ReleaseId(int id) {
    if (entries && entries->discarded) {
        return;
    }
    void** slot = Slot(id);
    ORV_CHECK(slot != nullptr && *slot != nullptr, "ERR452");
    *slot = nullptr;
    entries->freeIds.insert(id);
}

void* CObjectRegistry::FindObject(int id) const {
    void** slot = Slot(id);
    return slot == nullptr ? nullptr : *slot;
}
