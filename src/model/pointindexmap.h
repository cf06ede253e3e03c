#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CVertex;

// File number -> point, filled while a page is read; a later point with the same number replaces
// an earlier one. The document writer numbers pin k of the c-th component c * 65536 + k and the
// v-th free vertex v, so a point entered with its place (AddPin, AddVertex) that carries exactly
// that number is found from the number itself, in two small arrays in file order; any other
// number goes to a hash table (open addressing, number 0 marks an empty slot).
// Only a page being read needs the map, and Clear gives its memory back: between reads it is one
// pointer, so a document of very many pages does not carry a map for each.
class CPointIndexMap {
  public:
    CPointIndexMap();
    ~CPointIndexMap();
    CPointIndexMap(const CPointIndexMap&) = delete;
    CPointIndexMap& operator=(const CPointIndexMap&) = delete;

    void Clear();
    // Enters point under number (non-zero).
    void Set(int number, CVertex* point);
    // Enters the pinNumber-th pin of the componentNumber-th component (both from 1), under its
    // fileId. Pins must come in file order.
    void AddPin(CVertex* pin, int componentNumber, int pinNumber);
    // Enters the vertexNumber-th free vertex (from 1) under its fileId, after every pin.
    void AddVertex(CVertex* vertex, int vertexNumber);
    CVertex* Find(int number) const;

  private:
    struct Slot {
        int number;
        CVertex* point; // null: the number was taken over by a point found by its place
    };
    struct Tables {
        std::vector<Slot> slots;
        std::size_t used = 0;
        std::vector<CVertex*> pins;
        std::vector<std::uint32_t> firstPin; // index in pins of each component's first pin
        std::vector<CVertex*> vertices;
    };
    static std::size_t SlotOf(const Tables& t, int number);
    Tables& Made();
    void Grow();
    void Forget(int number);
    CVertex* FindByPlace(int number) const;

    std::unique_ptr<Tables> tables;
};
