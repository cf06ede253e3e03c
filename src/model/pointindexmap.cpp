/*
 * Maps document file numbers to points while a page is read. AddPin and AddVertex fill place
 * arrays in file order and hash any number that does not match its place. Find tries the hash
 * table first, then derives the place from the number. Made creates the tables on first entry and
 * Clear drops them.
 */
#include "model/pointindexmap.h"

#include "model/check.h"
#include "model/vertex.h"

CPointIndexMap::CPointIndexMap() = default;

CPointIndexMap::~CPointIndexMap() = default;

void CPointIndexMap::Clear() {
    tables.reset();
}

CPointIndexMap::Tables& CPointIndexMap::Made() {
    if (!tables) [[unlikely]] {
        tables = std::make_unique<Tables>();
    }
    return *tables;
}

std::size_t CPointIndexMap::SlotOf(const Tables& t, int number) {
    // Fibonacci hashing spreads the regular file numbers (c * 65536 + k) over the table.
    std::uint64_t hash = static_cast<std::uint32_t>(number) * 0x9E3779B97F4A7C15ull;
    std::size_t mask = t.slots.size() - 1;
    std::size_t index = static_cast<std::size_t>(hash >> 32) & mask;
    // Linear probing stops at the number or at the first empty slot; it always ends because Set
    // keeps the table at most half full.
    while (t.slots[index].number != 0 && t.slots[index].number != number) {
        index = (index + 1) & mask;
    }
    return index;
}

void CPointIndexMap::Grow() {
    Tables& t = *tables;
    std::vector<Slot> old;
    old.swap(t.slots);
    // Starts at 1024 slots, then doubles; each entry is probed again under the new mask.
    t.slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{0, nullptr});
    for (const Slot& slot : old) {
        if (slot.number != 0) {
            t.slots[SlotOf(t, slot.number)] = slot;
        }
    }
}

void CPointIndexMap::Set(int number, CVertex* point) {
    ORV_CHECK(number != 0, "ERR1062");
    Tables& t = Made();
    // Grows before the load passes one half: with 1024 slots, used 512 gives 1026 > 1024. The
    // empty start table grows here too.
    if ((t.used + 1) * 2 > t.slots.size()) {
        Grow();
    }
    Slot& slot = t.slots[SlotOf(t, number)];
    if (slot.number == 0) {
        ++t.used;
    }
    slot = {number, point};
}

// A point found by its place takes the number over from an earlier point in the table.
void CPointIndexMap::Forget(int number) {
    Tables& t = *tables;
    if (t.used == 0) {
        return;
    }
    Slot& slot = t.slots[SlotOf(t, number)];
    // The slot keeps its number so probe chains through it stay intact; Find then falls through to
    // the place lookup.
    if (slot.number == number) {
        slot.point = nullptr;
    }
}

void CPointIndexMap::AddPin(CVertex* pin, int componentNumber, int pinNumber) {
    Tables& t = Made();
    // Pads firstPin so entry c-1 holds the start of component c: after two pins of component 1, a
    // pin of component 3 makes it [0, 2, 2].
    while (t.firstPin.size() < static_cast<std::size_t>(componentNumber)) {
        t.firstPin.push_back(static_cast<std::uint32_t>(t.pins.size()));
    }
    t.pins.push_back(pin);
    int number = pin->fileId;
    // Component 2, pin 3 matches 131075; the component limit keeps the shifted value inside int.
    bool byPlace = componentNumber <= 32767 && pinNumber <= 65535 &&
                   number == static_cast<int>((static_cast<unsigned>(componentNumber) << 16) +
                                              static_cast<unsigned>(pinNumber));
    if (byPlace) {
        Forget(number);
    } else {
        Set(number, pin);
    }
}

void CPointIndexMap::AddVertex(CVertex* vertex, int vertexNumber) {
    Made().vertices.push_back(vertex);
    if (vertex->fileId == vertexNumber && vertexNumber <= 65536) {
        Forget(vertexNumber);
    } else {
        Set(vertex->fileId, vertex);
    }
}

CVertex* CPointIndexMap::FindByPlace(int number) const {
    if (number <= 0) {
        return nullptr;
    }
    const Tables& t = *tables;
    CVertex* point = nullptr;
    if (number <= 65536) {
        if (static_cast<std::size_t>(number) <= t.vertices.size()) {
            point = t.vertices[static_cast<std::size_t>(number - 1)];
        }
    } else {
        std::size_t c = static_cast<std::size_t>(number >> 16);
        std::size_t k = static_cast<std::size_t>(number & 0xFFFF);
        if (k >= 1 && c <= t.firstPin.size()) {
            std::size_t end = c < t.firstPin.size() ? t.firstPin[c] : t.pins.size();
            std::size_t index = t.firstPin[c - 1] + k - 1;
            if (index < end) {
                point = t.pins[index];
            }
        }
    }
    // The fileId check rejects a place that holds a point entered under another number.
    return point != nullptr && point->fileId == number ? point : nullptr;
}

CVertex* CPointIndexMap::Find(int number) const {
    if (number == 0 || !tables) {
        return nullptr;
    }
    const Tables& t = *tables;
    if (t.used != 0) {
        const Slot& slot = t.slots[SlotOf(t, number)];
        if (slot.number == number && slot.point != nullptr) {
            return slot.point;
        }
    }
    return FindByPlace(number);
}
