#pragma once

#include <cstddef>

// The root of the model's classes: objects are owned through base pointers by their containers,
// so each one needs a virtual destructor. A large document holds millions of small objects,
// created and destroyed one by one; they come from size-class pools instead of the general heap
// (see object.cpp).
class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;

    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);
};
