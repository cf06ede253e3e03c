#pragma once

#include <QImage>

#include <unordered_map>

class CComponentType;

// The screen's copy of each type's bitmap: one QImage per type, made the first time the type is
// drawn and kept while the library lives.
class TypeImageCache {
  public:
    // The type's image; a null image when the type has none.
    const QImage& ImageOf(const CComponentType& type);

  private:
    std::unordered_map<const CComponentType*, QImage> images;
};
