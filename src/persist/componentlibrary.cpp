/*
 * Loads the component library: Load parses the file and makes one CComponentType per entry with
 * ReadType, indexed by name. ReadType resets the type, reads its attributes, loads an optional
 * image and then reads its pin definitions. LoadImage reads through stb_image callbacks over
 * ImageFileReader, checks the header size, decodes, and stores a bottom-up 24-bit bitmap with a
 * matching DibHeader. Each stored image is charged to one byte budget shared by the whole load.
 */
#include "persist/componentlibrary.h"

#include "model/messages.h"
#include "persist/programpath.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Closes a descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

  private:
    int fd;
};

// ceil(value) as an int: not-a-number gives 0, values beyond the int range are clamped to it.
int CeilToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    double rounded = std::ceil(value);
    // Example: 2.1 gives 3, -2.9 gives -2, 1e20 gives INT_MAX.
    if (rounded >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (rounded <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(rounded);
}

// Serves stb_image from an open file. stb_image hands out zeros for bytes past the end of its
// input, so a truncated file or one whose header lies about its size would "decode"; the reader
// notes when the decoder asks for bytes the file does not have, and such an image is refused.
struct ImageFileReader {
    int fd = -1;
    // Size from fstat; reads past it count as overrun, not as data.
    int64_t size = 0;
    // Offset of the next byte the decoder wants, apart from the descriptor's own offset, which
    // pread leaves alone.
    int64_t position = 0;
    bool overrun = false;
    bool failed = false;
    // stb_image asks for 128 bytes at a time; the file is read in larger pieces.
    std::vector<char> buffer = std::vector<char>(1 << 16);
    int64_t bufferStart = 0;
    int64_t bufferLength = 0;

    // Needed between the info pass and the decode, which both start at byte 0; the buffer stays
    // usable since it is keyed by offset.
    void Restart() {
        position = 0;
        overrun = false;
        failed = false;
    }

    // Holds the bytes at position in the buffer; false when the file gives none.
    bool Refill() {
        for (;;) {
            ssize_t got = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(position));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                // A read error, or the file shrank under us: the image cannot be trusted.
                failed = true;
                bufferLength = 0;
                return false;
            }
            bufferStart = position;
            bufferLength = got;
            return true;
        }
    }
};

int ReadImageBytes(void* user, char* data, int count) {
    auto* reader = static_cast<ImageFileReader*>(user);
    if (count <= 0) {
        return 0;
    }
    // At or past the end: no bytes, and overrun is noted so that LoadImage refuses the image.
    if (reader->position >= reader->size) {
        reader->overrun = true;
        return 0;
    }
    // Requests are cut at the file end: size 100, position 90 and count 128 give 10 bytes; the
    // next call sets overrun.
    int64_t wanted = std::min<int64_t>(count, reader->size - reader->position);
    int64_t delivered = 0;
    while (delivered < wanted) {
        // Served from the buffer when position lies in it; otherwise the buffer is refilled from
        // position.
        bool buffered = reader->position >= reader->bufferStart &&
                        reader->position < reader->bufferStart + reader->bufferLength;
        if (!buffered && !reader->Refill()) {
            // A failed refill returns what was delivered so far; failed is set for LoadImage.
            break;
        }
        int64_t offset = reader->position - reader->bufferStart;
        int64_t piece = std::min(wanted - delivered, reader->bufferLength - offset);
        std::memcpy(data + delivered, reader->buffer.data() + offset, static_cast<size_t>(piece));
        delivered += piece;
        reader->position += piece;
    }
    return static_cast<int>(delivered);
}

void SkipImageBytes(void* user, int count) {
    auto* reader = static_cast<ImageFileReader*>(user);
    if (count > 0) {
        reader->position += count;
    }
}

int AtImageEnd(void* user) {
    const auto* reader = static_cast<const ImageFileReader*>(user);
    return reader->position >= reader->size ? 1 : 0;
}

constexpr stbi_io_callbacks imageCallbacks = {ReadImageBytes, SkipImageBytes, AtImageEnd};

bool IsAcceptedImageSize(int width, int height) {
    // The pixel count is taken in 64 bits so two large sides cannot overflow.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<int64_t>(width) * height <= kMaxImagePixels;
}

// Rows of 24-bit pixels are padded to a multiple of 4 bytes.
int RowBytes(int width) {
    // Width 5: 15 bytes round up to 16.
    return (width * 3 + 3) & ~3;
}

bool StartsWithPngSignature(int fd) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char head[sizeof signature];
    // pread at offset 0 leaves the reader's position and the descriptor's offset as they were.
    ssize_t got = pread(fd, head, sizeof head, 0);
    return got == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, signature, sizeof head) == 0;
}

// A white page shows through transparent parts of a PNG, as it would on paper.
unsigned char OverWhite(unsigned char colour, unsigned char alpha) {
    // Adding 127 before dividing rounds to nearest: alpha 255 keeps the colour, alpha 0 gives 255,
    // and colour 0 at alpha 128 gives 127.
    return static_cast<unsigned char>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Writes the low bytes first and advances out past them, so calls in a row lay fields end to end.
void PutLittleEndian(unsigned char*& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        *out++ = static_cast<unsigned char>(value >> (8 * i));
    }
}

} // namespace

DibHeader DibHeader::ForImage(int32_t width, int32_t height) {
    DibHeader header;
    // A positive height marks bottom-up rows, the order LoadImage stores; fields not set here keep
    // their defaults.
    header.biSize = serializedSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    return header;
}

// Fields are written in order with widths 4, 4, 4, 2, 2 and then six of 4, each little-endian;
// signed fields keep their bit pattern.
std::array<unsigned char, DibHeader::serializedSize> DibHeader::Serialize() const {
    std::array<unsigned char, serializedSize> bytes{};
    unsigned char* out = bytes.data();
    PutLittleEndian(out, biSize, 4);
    PutLittleEndian(out, static_cast<uint32_t>(biWidth), 4);
    PutLittleEndian(out, static_cast<uint32_t>(biHeight), 4);
    PutLittleEndian(out, biPlanes, 2);
    PutLittleEndian(out, biBitCount, 2);
    PutLittleEndian(out, biCompression, 4);
    PutLittleEndian(out, biSizeImage, 4);
    PutLittleEndian(out, static_cast<uint32_t>(biXPelsPerMeter), 4);
    PutLittleEndian(out, static_cast<uint32_t>(biYPelsPerMeter), 4);
    PutLittleEndian(out, biClrUsed, 4);
    PutLittleEndian(out, biClrImportant, 4);
    return bytes;
}

void CConnectionPointDef::ReadConnectionPointDef(const CXmlNode* element,
                                                 const CComponentType& type) {
    double rx = GetDouble(element, "rx", 0.0);
    double ry = GetDouble(element, "ry", 0.0);
    // An explicit x or y wins; otherwise the fraction of the type's size is rounded up: rx 0.5
    // with width 25 gives 13.
    x = GetInt(element, "x", CeilToInt(rx * type.width));
    y = GetInt(element, "y", CeilToInt(ry * type.height));
}

bool CComponentType::LoadImage(const std::string& path, int64_t& imageBytesLeft) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    // Only a regular file is read; a directory or device is refused before any byte is read.
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    ImageFileReader reader;
    reader.fd = file.Get();
    reader.size = status.st_size;

    // The size comes from the header alone; nothing is decoded before it has been accepted.
    int headerWidth = 0;
    int headerHeight = 0;
    int channels = 0;
    if (!stbi_info_from_callbacks(&imageCallbacks, &reader, &headerWidth, &headerHeight,
                                  &channels)) {
        return false;
    }
    // A bitmap stored top row first gives a negative height.
    if (headerHeight < 0 && headerHeight != INT_MIN) {
        // INT_MIN has no positive form and stays negative, so the size test refuses it.
        headerHeight = -headerHeight;
    }
    // The budget counts stored bytes, padded rows included: width 5 and height 10 need 160.
    if (!IsAcceptedImageSize(headerWidth, headerHeight) ||
        static_cast<int64_t>(RowBytes(headerWidth)) * headerHeight > imageBytesLeft) {
        return false;
    }

    // The info pass moved the position and may have set overrun; the decode starts again from byte
    // 0.
    reader.Restart();
    int decodedWidth = 0;
    int decodedHeight = 0;
    // Four channels are asked for whatever the file holds, so every source pixel below is 4 bytes.
    std::unique_ptr<unsigned char, void (*)(void*)> rgba(
        stbi_load_from_callbacks(&imageCallbacks, &reader, &decodedWidth, &decodedHeight, &channels,
                                 4),
        stbi_image_free);
    // A decode that ran past the file or hit a read error is refused like a failed one; the
    // decoded size is tested on its own, as it need not equal the header's.
    if (!rgba || reader.overrun || reader.failed ||
        !IsAcceptedImageSize(decodedWidth, decodedHeight) ||
        static_cast<int64_t>(RowBytes(decodedWidth)) * decodedHeight > imageBytesLeft) {
        return false;
    }
    if (decodedWidth != headerWidth || decodedHeight != headerHeight) {
        // The header and the decoded image disagree; the decoded size is what pixels hold.
        ShowMessage(kImageDimensionFailedMessage);
    }

    // Bitmaps keep their colours whatever their fourth byte says; PNG transparency is
    // composed over white.
    bool composeAlpha = StartsWithPngSignature(file.Get());
    int rowBytes = RowBytes(decodedWidth);
    std::vector<unsigned char> rows(static_cast<size_t>(rowBytes) * decodedHeight, 0);
    for (int row = 0; row < decodedHeight; ++row) {
        // Source rows are taken last first, so the first stored row is the image's bottom one.
        const unsigned char* source =
            rgba.get() + static_cast<size_t>(decodedHeight - 1 - row) * decodedWidth * 4;
        unsigned char* target = rows.data() + static_cast<size_t>(row) * rowBytes;
        for (int column = 0; column < decodedWidth; ++column, source += 4, target += 3) {
            unsigned char alpha = composeAlpha ? source[3] : 255;
            // Bytes go out as blue, green, red; without PNG, alpha counts as 255 and OverWhite
            // returns the colour unchanged.
            target[0] = OverWhite(source[2], alpha);
            target[1] = OverWhite(source[1], alpha);
            target[2] = OverWhite(source[0], alpha);
        }
    }

    // The budget is charged only for an image that was stored.
    imageBytesLeft -= static_cast<int64_t>(rows.size());
    pixels = std::move(rows);
    stride = rowBytes;
    imageWidth = decodedWidth;
    imageHeight = decodedHeight;
    bitmapInfo = BitmapDescription{0, decodedWidth, decodedHeight, rowBytes, 1, 24};
    dibHeader = DibHeader::ForImage(decodedWidth, decodedHeight);
    return true;
}

void CComponentType::ReadType(const CXmlNode* entry, const std::string& libraryPath,
                              int64_t& imageBytesLeft) {
    *this = CComponentType();
    // The type was reset just above, so nothing from an earlier read, pixels included, survives.
    NoTitle = GetBool(entry, "NoTitle", 0);
    name = GetString(entry, "name", "");
    fixedSize = GetBool(entry, "fixedSize", 0);
    drawBorder = GetBool(entry, "drawBorder", 1);
    fixedConnection = GetBool(entry, "fixedConnection", 0);
    connectionDot = GetBool(entry, "connectionDot", 0);
    image = GetString(entry, "image", "");
    width = GetInt(entry, "width", 0);
    height = GetInt(entry, "height", 0);
    drawing = GetString(entry, "drawing", "");

    if (!image.empty()) {
        std::string path = ReplaceFileName(libraryPath, image);
        if (!LoadImage(path, imageBytesLeft)) {
            ShowMessage(FormatText(kImageLoadFailedFormat, path.c_str()));
        } else {
            // A size left 0 in the entry is taken from the image; a failed image leaves the size
            // as read.
            if (width == 0) {
                width = imageWidth;
            }
            if (height == 0) {
                height = imageHeight;
            }
        }
    }

    // Fractional pin positions refer to the final size, so they are read after the image.
    for (const CXmlNode* child = entry->firstChild; child != nullptr; child = child->next) {
        CConnectionPointDef definition;
        definition.ReadConnectionPointDef(child, *this);
        connectionPoints.push_back(definition);
    }
}

CComponentType* CComponentLibrary::FindType(const std::string& name) const {
    auto found = typeIndex.find(name);
    return found != typeIndex.end() ? found->second : nullptr;
}

bool CComponentLibrary::Load() {
    return Load(FindProgramDataFile("components.lib"));
}

bool CComponentLibrary::Load(const std::string& libraryPath) {
    // Both are emptied first, so a failed load leaves an empty library.
    typeIndex.clear();
    types.clear();

    CXmlReader reader;
    {
        FileDescriptor file(open(libraryPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() < 0) {
            ShowMessage(kLibraryNotFoundMessage);
            return false;
        }
        CFileInputStream stream(file.Get());
        if (!reader.Parse(stream)) {
            ShowMessage(kLibraryNotConformantMessage);
            return false;
        }
    }

    const CXmlNode* root = reader.GetRoot();
    if (root == nullptr) {
        return true;
    }
    // The image budget starts afresh for each load and is shared by all its entries.
    int64_t imageBytesLeft = kMaxLibraryImageBytes;
    for (const CXmlNode* entry = root->firstChild; entry != nullptr; entry = entry->next) {
        auto type = std::make_unique<CComponentType>();
        type->ReadType(entry, libraryPath, imageBytesLeft);
        CComponentType* added = type.get();
        types.push_back(std::move(type));
        auto [slot, inserted] = typeIndex.try_emplace(added->name, added);
        if (!inserted) {
            ShowMessage(FormatText(kDuplicateTypeFormat, added->name.c_str()));
            // On a duplicate name the later type takes the index slot; the earlier one stays owned
            // in types but cannot be found by name.
            slot->second = added;
        }
    }
    return true;
}
