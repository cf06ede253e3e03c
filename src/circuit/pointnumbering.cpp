#include "circuit/pointnumbering.h"

#include <algorithm>

void PointNumbering::Reset(size_t count) {
    // At most half full, so that probe runs stay short.
    size_t size = 16;
    int bits = 4;
    while (size < count * 2) {
        size *= 2;
        ++bits;
    }
    shift = 64 - bits;
    if (entries.size() == size) {
        std::fill(entries.begin(), entries.end(), Entry{});
    } else {
        entries.assign(size, Entry{});
    }
    mask = size - 1;
}

size_t PointNumbering::SlotOf(const CVertex* point) const {
    // Fibonacci hashing: the top bits of the product depend on every bit of the address.
    auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(point));
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
}

void PointNumbering::Add(const CVertex* point, int number) {
    size_t slot = SlotOf(point);
    while (entries[slot].point != nullptr && entries[slot].point != point) {
        slot = (slot + 1) & mask;
    }
    entries[slot] = {point, number};
}

int PointNumbering::Find(const CVertex* point) const {
    if (entries.empty()) {
        return -1;
    }
    size_t slot = SlotOf(point);
    while (entries[slot].point != nullptr) {
        if (entries[slot].point == point) {
            return entries[slot].number;
        }
        slot = (slot + 1) & mask;
    }
    return -1;
}
