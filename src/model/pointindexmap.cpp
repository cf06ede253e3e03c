#include "model/pointindexmap.h"

#include "model/check.h"

void CPointIndexMap::Clear() {
    slots.clear();
    slots.shrink_to_fit();
    used = 0;
}

std::size_t CPointIndexMap::SlotOf(int number) const {
    // Fibonacci hashing spreads the regular file numbers (c * 65536 + k) over the table.
    uint64_t hash = static_cast<uint32_t>(number) * 0x9E3779B97F4A7C15ull;
    std::size_t mask = slots.size() - 1;
    std::size_t index = static_cast<std::size_t>(hash >> 32) & mask;
    while (slots[index].number != 0 && slots[index].number != number) {
        index = (index + 1) & mask;
    }
    return index;
}

void CPointIndexMap::Grow() {
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, nullptr});
    for (const Slot& slot : old) {
        if (slot.number != 0) {
            slots[SlotOf(slot.number)] = slot;
        }
    }
}

void CPointIndexMap::Set(int number, CVertex* point) {
    ORV_CHECK(number != 0, "ERR1062");
    if ((used + 1) * 2 > slots.size()) {
        Grow();
    }
    Slot& slot = slots[SlotOf(number)];
    if (slot.number == 0) {
        ++used;
    }
    slot = {number, point};
}

CVertex* CPointIndexMap::Find(int number) const {
    if (number == 0 || slots.empty()) {
        return nullptr;
    }
    return slots[SlotOf(number)].point;
}
