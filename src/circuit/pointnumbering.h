#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CVertex;

// Numbers the points of one page for the connectivity pass: an open-addressing table from a
// point's address to its number. Finding the point at a connection's end costs O(1) on
// average, and clearing the table between pages keeps its memory.
class PointNumbering {
  public:
    // Forgets every point and makes room for count of them.
    void Reset(size_t count);
    void Add(const CVertex* point, int number);
    // The point's number, or -1 when it was not added.
    int Find(const CVertex* point) const;

  private:
    size_t SlotOf(const CVertex* point) const;

    struct Entry {
        const CVertex* point = nullptr;
        int number = -1;
    };
    std::vector<Entry> entries;
    size_t mask = 0;
    int shift = 60;
};
