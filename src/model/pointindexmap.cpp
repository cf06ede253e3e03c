#include "model/pointindexmap.h"

#include "model/check.h"
#include "model/vertex.h"

void CPointIndexMap::Clear() {
    slots = {};
    used = 0;
    pins = {};
    firstPin = {};
    vertices = {};
}

std::size_t CPointIndexMap::SlotOf(int number) const {
    // Fibonacci hashing spreads the regular file numbers (c * 65536 + k) over the table.
    std::uint64_t hash = static_cast<std::uint32_t>(number) * 0x9E3779B97F4A7C15ull;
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

// A point found by its place takes the number over from an earlier point in the table.
void CPointIndexMap::Forget(int number) {
    if (used == 0) {
        return;
    }
    Slot& slot = slots[SlotOf(number)];
    if (slot.number == number) {
        slot.point = nullptr;
    }
}

void CPointIndexMap::AddPin(CVertex* pin, int componentNumber, int pinNumber) {
    while (firstPin.size() < static_cast<std::size_t>(componentNumber)) {
        firstPin.push_back(static_cast<std::uint32_t>(pins.size()));
    }
    pins.push_back(pin);
    int number = pin->fileId;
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
    vertices.push_back(vertex);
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
    CVertex* point = nullptr;
    if (number <= 65536) {
        if (static_cast<std::size_t>(number) <= vertices.size()) {
            point = vertices[static_cast<std::size_t>(number - 1)];
        }
    } else {
        std::size_t c = static_cast<std::size_t>(number >> 16);
        std::size_t k = static_cast<std::size_t>(number & 0xFFFF);
        if (k >= 1 && c <= firstPin.size()) {
            std::size_t end = c < firstPin.size() ? firstPin[c] : pins.size();
            std::size_t index = firstPin[c - 1] + k - 1;
            if (index < end) {
                point = pins[index];
            }
        }
    }
    return point != nullptr && point->fileId == number ? point : nullptr;
}

CVertex* CPointIndexMap::Find(int number) const {
    if (number == 0) {
        return nullptr;
    }
    if (used != 0) {
        const Slot& slot = slots[SlotOf(number)];
        if (slot.number == number && slot.point != nullptr) {
            return slot.point;
        }
    }
    return FindByPlace(number);
}
