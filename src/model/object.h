#pragma once

// The root of the model's classes: objects are owned through base pointers by their containers,
// so each one needs a virtual destructor and nothing else.
class CObject {
  public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};
