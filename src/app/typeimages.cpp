/*
 * Builds each component type's screen image on its first request and keeps it in a map keyed by
 * the type's address, so later calls return the same QImage.
 */
#include "app/typeimages.h"

#include "persist/componentlibrary.h"

const QImage& TypeImageCache::ImageOf(const CComponentType& type) {
    auto found = images.find(&type);
    if (found != images.end()) {
        return found->second;
    }
    QImage image;
    // If any check fails, such as a pixel buffer shorter than stride times height, the result is a
    // null image, which is cached like any other.
    if (type.HasImage() && type.imageWidth > 0 && type.imageHeight > 0 &&
        type.pixels.size() >= static_cast<size_t>(type.stride) * type.imageHeight) {
        // The library keeps 24-bit rows bottom-up, blue first; mirrored() makes the deep copy.
        QImage view(type.pixels.data(), type.imageWidth, type.imageHeight, type.stride,
                    QImage::Format_BGR888);
        image = view.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
    }
    return images.emplace(&type, std::move(image)).first->second;
}
