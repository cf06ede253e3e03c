#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CVertex;

// File number -> point, filled while a page is read. Open addressing over one array: loading a
// page adds one entry per point and looks up each connection end once, without an allocation per
// entry. Number 0 is never a valid file number and marks an empty slot.
class CPointIndexMap {
  public:
    void Clear();
    // Enters point under number (non-zero); a later point with the same number replaces it.
    void Set(int number, CVertex* point);
    CVertex* Find(int number) const;
    std::size_t Size() const { return used; }

  private:
    struct Slot {
        int number;
        CVertex* point;
    };
    std::size_t SlotOf(int number) const;
    void Grow();

    std::vector<Slot> slots;
    std::size_t used = 0;
};
