// The one unit that compiles stb_image. Only the two formats that component images come in are
// built, and the decoder itself refuses images larger than any component image needs; the
// component library checks the size in the header before it decodes.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>
