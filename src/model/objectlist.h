#pragma once

#include "model/check.h"

#include <cstddef>
#include <iterator>

// The links an object needs to sit in one CObjectList. Every model object is in at most one list
// at a time (its page's list, or its component's pins), so the links live in the object itself:
// removing an object, or asking whether a list holds it, costs O(1) whatever the list's length.
class CListHook {
  public:
    CListHook() = default;
    CListHook(const CListHook&) = delete;
    CListHook& operator=(const CListHook&) = delete;
    // An object is taken out of its list before it is destroyed.
    ~CListHook() { ORV_CHECK(listOwner == nullptr, "ERR1061"); }

    bool IsListed() const { return listOwner != nullptr; }

  private:
    template <class T>
    friend class CObjectList;
    CListHook* listPrev = nullptr;
    CListHook* listNext = nullptr;
    const void* listOwner = nullptr;
};

// An ordered list of objects that derive from CListHook. Order is meaningful (paint, pick, file
// and pin order). The list does not own its objects: their container deletes them. Removing the
// current element while walking is safe when the next one has been taken first.
template <class T>
class CObjectList {
  public:
    class iterator {
      public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;

        iterator() = default;
        iterator(const CObjectList* owner, CListHook* at) : list(owner), node(at) {}
        T* operator*() const { return static_cast<T*>(node); }
        iterator& operator++() {
            node = node->listNext;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            node = node->listNext;
            return before;
        }
        iterator& operator--() {
            node = node == nullptr ? list->tail : node->listPrev;
            return *this;
        }
        iterator operator--(int) {
            iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const iterator& other) const { return node == other.node; }

      private:
        const CObjectList* list = nullptr;
        CListHook* node = nullptr;
    };

    CObjectList() = default;
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;
    ~CObjectList() { clear(); }

    iterator begin() const { return iterator(this, head); }
    iterator end() const { return iterator(this, nullptr); }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* front() const { return static_cast<T*>(head); }
    T* back() const { return static_cast<T*>(tail); }
    // The neighbours of an element of this list, or null at either end.
    T* Next(const T* object) const { return static_cast<T*>(Hook(object)->listNext); }
    T* Previous(const T* object) const { return static_cast<T*>(Hook(object)->listPrev); }
    bool contains(const T* object) const { return Hook(object)->listOwner == this; }

    void push_back(T* object) { insert_before(nullptr, object); }
    void push_front(T* object) { insert_before(front(), object); }
    // Inserts before position; a null position appends.
    void insert_before(T* position, T* object) {
        CListHook* hook = Hook(object);
        ORV_CHECK(hook->listOwner == nullptr, "ERR1061");
        CListHook* at = position;
        CListHook* before = at == nullptr ? tail : at->listPrev;
        ORV_CHECK(at == nullptr || at->listOwner == this, "ERR1061");
        hook->listPrev = before;
        hook->listNext = at;
        (before == nullptr ? head : before->listNext) = hook;
        (at == nullptr ? tail : at->listPrev) = hook;
        hook->listOwner = this;
        ++count;
    }
    // Inserts after position; a null position puts the object at the head.
    void insert_after(T* position, T* object) {
        insert_before(position == nullptr ? front() : Next(position), object);
    }
    void remove(T* object) {
        CListHook* hook = Hook(object);
        ORV_CHECK(hook->listOwner == this, "ERR1061");
        (hook->listPrev == nullptr ? head : hook->listPrev->listNext) = hook->listNext;
        (hook->listNext == nullptr ? tail : hook->listNext->listPrev) = hook->listPrev;
        hook->listPrev = hook->listNext = nullptr;
        hook->listOwner = nullptr;
        --count;
    }
    // Unlinks every object without deleting it.
    void clear() {
        while (head != nullptr) {
            remove(front());
        }
    }
    // Deletes every object, head first. The list is emptied as a whole: no neighbour is
    // relinked for an object that goes.
    void DeleteAll() {
        CListHook* node = head;
        head = tail = nullptr;
        count = 0;
        while (node != nullptr) {
            CListHook* next = node->listNext;
            node->listPrev = node->listNext = nullptr;
            node->listOwner = nullptr;
            delete static_cast<T*>(node);
            node = next;
        }
    }
    // Moves every object of other to the end of this list, keeping their order.
    void Append(CObjectList& other) {
        while (!other.empty()) {
            T* object = other.front();
            other.remove(object);
            push_back(object);
        }
    }

  private:
    static CListHook* Hook(const T* object) {
        return const_cast<CListHook*>(static_cast<const CListHook*>(object));
    }

    CListHook* head = nullptr;
    CListHook* tail = nullptr;
    size_t count = 0;
};
