#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CXmlNode;
class CComponentType;

// Messages of the library loader, exactly as the user sees them.
inline constexpr const char* kLibraryNotFoundMessage = "Unable to find library file";
inline constexpr const char* kLibraryNotConformantMessage =
    "Not conformant library xml file or IO error\n";
inline constexpr const char* kDuplicateTypeFormat = "Duplicate library entry for name '%s'";
inline constexpr const char* kImageLoadFailedFormat = "loading of image %s failed";
inline constexpr const char* kImageDimensionFailedMessage = "Retrieve bitmap dimension failed";

// Images larger than this are refused before decoding: no component needs more, and a lying
// header must not make the loader reserve gigabytes.
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = 16 * 1024 * 1024;
// The pixel bytes that all images of one library may hold together: each type keeps its own
// copy, so a library naming one large image many times must not exhaust memory either.
inline constexpr int64_t kMaxLibraryImageBytes = 256 * 1024 * 1024;

// One connection point of a type: its offset from the top-left corner of a component of the
// type, in page units.
class CConnectionPointDef {
  public:
    int x = 0;
    int y = 0;

    // x and y from the element; rx and ry are fractions of the type's final width and height,
    // rounded up. Fractions that are not numbers count as 0, and results beyond the int range
    // are clamped to it.
    void ReadConnectionPointDef(const CXmlNode* element, const CComponentType& type);
};

// The description of a loaded bitmap: type, size, bytes per row, planes and bits per pixel.
// It describes the 24-bit copy in CComponentType::pixels.
struct BitmapDescription {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 0;
    uint16_t bitsPixel = 0;
};

// The 40-byte device-independent bitmap header that describes CComponentType::pixels to the
// metafile and PDF writers. All zero until an image loads.
struct DibHeader {
    static constexpr size_t serializedSize = 40;

    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: rows run bottom-up
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;

    // The header for a 24-bit, uncompressed, bottom-up image of that size.
    static DibHeader ForImage(int32_t width, int32_t height);
    // The 40 bytes as they stand in a file: every member little-endian, in order.
    std::array<unsigned char, serializedSize> Serialize() const;
};

// One kind of component: its name, size, optional drawing and image, flags and pin positions.
class CComponentType {
  public:
    int NoTitle = 0;
    int width = 0;
    int height = 0;
    std::string drawing;
    int pdfImageObject = 0;   // set by the PDF export
    std::string pdfImageName; // set by the PDF export
    int stride = 0;           // bytes per row of pixels, a multiple of 4
    // The image as 24-bit rows, bottom row first, each pixel blue, green, red; empty when the
    // type has no image.
    std::vector<unsigned char> pixels;
    int imageWidth = 0; // the decoded pixel size, 0 when there is no image
    int imageHeight = 0;
    std::string name;
    int fixedSize = 0;
    int fixedConnection = 0;
    int connectionDot = 0;
    std::string image; // file name, relative to the library's folder
    std::vector<CConnectionPointDef> connectionPoints;
    BitmapDescription bitmapInfo;
    DibHeader dibHeader;
    int drawBorder = 1;

    bool HasImage() const { return !pixels.empty(); }

    // Fills the type from a library entry. The image it names is looked up in the folder of
    // libraryPath; one that does not load, or whose pixels would exceed imageBytesLeft, is
    // reported and the type keeps the entry's size. imageBytesLeft shrinks by what is kept.
    void ReadType(const CXmlNode* entry, const std::string& libraryPath, int64_t& imageBytesLeft);

  private:
    // Decodes the image file into pixels and the headers; false when it cannot be used.
    bool LoadImage(const std::string& path, int64_t& imageBytesLeft);
};

// Every component type, read once from the library file.
class CComponentLibrary {
  public:
    std::vector<std::unique_ptr<CComponentType>> types;         // file order, repeats kept
    std::unordered_map<std::string, CComponentType*> typeIndex; // later repeat wins

    // The type of that name (case-sensitive), or null.
    CComponentType* FindType(const std::string& name) const;

    // Reads the program's components.lib: beside the running program, or in the installed
    // tree's share/orv/ when none stands there.
    bool Load();
    // Reads the library at libraryPath; its images are looked up beside it. Empties the library
    // first. True when the file was opened and parsed (an element-less file gives an empty
    // library), false after the failure has been reported.
    bool Load(const std::string& libraryPath);
};
