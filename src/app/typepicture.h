#pragma once

#include <QPixmap>

class CComponentType;
class TypeImageCache;

// A picture of one component of type, drawn by the screen drawer as the page shows it, fitted
// into a white square of size pixels.
QPixmap DrawTypePicture(CComponentType& type, TypeImageCache& images, int size);
