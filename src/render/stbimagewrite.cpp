// The one unit that compiles stb_image_write: the SVG export embeds the library's images as PNG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
