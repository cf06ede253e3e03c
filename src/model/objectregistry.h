#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

// Issues and looks up the ids of one family of a page's objects (components, points or
// connections). Ids start at 1; the lowest free id is always given out first. Every id from 1 to
// nextId - 1 has an entry; a released id keeps its entry with no object, so it can be given out
// again; entries above nextId exist only when InsertId placed them there. The registry never
// creates, deletes or inspects the objects.
// A document may hold very many pages that are never given an object, so a registry is one
// pointer until its first entry: its containers are made then.
class CObjectRegistry {
  public:
    CObjectRegistry();
    ~CObjectRegistry();
    CObjectRegistry(const CObjectRegistry&) = delete;
    CObjectRegistry& operator=(const CObjectRegistry&) = delete;

    // 0 asks for a new id (IssueId); any other id is taken as given (InsertId).
    int Register(void* object, int requestedId);
    int IssueId(void* object);
    void InsertId(void* object, int id);
    void ReleaseId(int id);
    // For a page being destroyed: forgets every entry, and later releases are not checked, so
    // tearing down a large page does not record every id as free on its way out.
    void Discard();
    // The object under id, or null when the id is free or unknown.
    void* FindObject(int id) const;

    int NextId() const;
    // Entries in use, free or not.
    int Count() const;
    // Entries allocated: 128 at first, doubling whenever the entries would not fit.
    int Capacity() const;

  private:
    struct Entries;

    void** Slot(int id) const;
    Entries& Made();
    void AddEntry(int id, void* object);
    void SkipTakenIds();

    std::unique_ptr<Entries> entries;
};
