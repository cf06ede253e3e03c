/*
 * Tests how CComponentLibrary reads a library file. This covers attribute defaults and exact
 * boolean matching, circuit attributes checked against the pin count, pin positions given as
 * offsets or as fractions of the size, and BMP and PNG images turned into a 24-bit bottom-up copy
 * with its header structures. It also covers a per-library image budget, duplicate names, and the
 * messages reported for missing, malformed or folder paths. The helpers build BMP and PNG bytes by
 * hand so that the exact pixels are known. Each fixture test writes its files into a fresh
 * temporary folder and loads them through one CComponentLibrary whose reported messages are
 * recorded.
 */
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "persist/programpath.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The channels are held in red, green, blue order; MakeBmp writes them to the file in the reverse
// order.
struct Rgb {
    unsigned char r, g, b;
};

// Writes the low `bytes` bytes of value, least significant first. For example, 54 with 4 bytes
// becomes 0x36, 0, 0, 0.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// Always writes four bytes, most significant first, as PNG lengths and checksums are stored.
void PutBE(std::string& out, uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// A 24-bit uncompressed bitmap file; pixel(x, y) gives the colour with y counted from the top.
template <typename PixelFunction>
std::string MakeBmp(int width, int height, PixelFunction pixel, bool topDown = false) {
    // Each BMP row is padded to a multiple of four bytes. Width 41 gives 123 bytes, plus 3 is 126,
    // and clearing the low two bits gives 124. Width 1 gives 4.
    int rowBytes = (width * 3 + 3) & ~3;
    std::string data;
    for (int row = 0; row < height; ++row) {
        // A bottom-up file stores the last image row first, so the loop maps file rows back to
        // pixel rows counted from the top.
        int y = topDown ? row : height - 1 - row;
        std::string line;
        for (int x = 0; x < width; ++x) {
            Rgb colour = pixel(x, y);
            // BMP pixels are stored blue, green, red.
            line += {static_cast<char>(colour.b), static_cast<char>(colour.g),
                     static_cast<char>(colour.r)};
        }
        line.resize(static_cast<size_t>(rowBytes), '\0');
        data += line;
    }
    std::string file = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, and the pixel data starts right
    // after it.
    PutLE(file, static_cast<uint32_t>(54 + data.size()), 4);
    PutLE(file, 0, 4);
    PutLE(file, 54, 4);
    PutLE(file, 40, 4);
    PutLE(file, static_cast<uint32_t>(width), 4);
    // A negative height marks a top-down bitmap, which is the BMP convention.
    PutLE(file, static_cast<uint32_t>(topDown ? -height : height), 4);
    PutLE(file, 1, 2);
    PutLE(file, 24, 2);
    PutLE(file, 0, 4);
    PutLE(file, static_cast<uint32_t>(data.size()), 4);
    file.append(16, '\0'); // resolution and palette counts
    return file + data;
}

std::string PlainBmp(int width, int height) {
    return MakeBmp(width, height, [](int, int) { return Rgb{200, 100, 50}; });
}

// Computes the bitwise reflected CRC-32 that PNG chunks carry. `0u - (crc & 1u)` is all ones when
// the low bit is set and zero otherwise, so the polynomial is XORed in only on a set bit.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The length field counts only the content, while the checksum covers the type and the content
// together.
void PutChunk(std::string& png, const std::string& type, const std::string& content) {
    PutBE(png, static_cast<uint32_t>(content.size()));
    png += type + content;
    PutBE(png, Crc32(type + content));
}

// An 8-bit RGBA PNG of one row, its pixel data in one stored (uncompressed) deflate block.
std::string MakeRgbaPng(const std::vector<std::vector<unsigned char>>& row) {
    std::string raw(1, '\0'); // filter: none
    for (const auto& pixel : row) {
        raw.append(pixel.begin(), pixel.end());
    }
    // Adler-32 of the filtered row data, stored big-endian after the deflate data as the zlib
    // trailer.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::string zlib = "\x78\x01\x01";
    // A stored block holds its length and then the length's ones' complement, each as two
    // little-endian bytes.
    PutLE(zlib, static_cast<uint32_t>(raw.size()), 2);
    PutLE(zlib, static_cast<uint32_t>(~raw.size()) & 0xffffu, 2);
    zlib += raw;
    PutBE(zlib, (b << 16) | a);

    std::string header;
    // Image width is the number of pixels in the row, and the height is always 1.
    PutBE(header, static_cast<uint32_t>(row.size()));
    PutBE(header, 1);
    header += {8, 6, 0, 0, 0}; // 8 bits, RGBA, deflate, no filter variants, not interlaced
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

// Each test gets its own temporary folder, which is removed after the test. The same library
// object is reloaded within a test, so every load must replace what the previous one held.
class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-library-XXXXXX");
        // mkdtemp replaces the trailing X characters in place, which is why the string's own
        // writable buffer is passed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    std::string LibraryPath() const { return folder + "/components.lib"; }
    // Always writes the text as components.lib in the test folder, so image paths in entries
    // resolve relative to that folder.
    bool LoadText(const std::string& text) {
        Write("components.lib", text);
        return library.Load(LibraryPath());
    }
    // Loads a library of one entry and hands back its type.
    const CComponentType& LoadEntry(const std::string& entry) {
        // ASSERT macros need a function returning void, so problems are recorded with EXPECT and a
        // static empty type is returned. This keeps the reference valid when nothing loaded.
        EXPECT_TRUE(LoadText("<Library>" + entry + "</Library>\r\n"));
        EXPECT_EQ(library.types.size(), 1u);
        static const CComponentType none;
        return library.types.empty() ? none : *library.types[0];
    }

    std::string folder;
    CComponentLibrary library;
    MessageRecorder messages;
};

TEST_F(LibraryTest, AttributesTakeTheirDefaultsAndBooleansMatchExactly) {
    struct Case {
        const char* entry;
        int NoTitle, fixedSize, drawBorder, fixedConnection, connectionDot, width, height;
    };
    // Columns after the entry: NoTitle, fixedSize, drawBorder, fixedConnection, connectionDot,
    // width, height. drawBorder defaults to 1. Only the exact lowercase words count, so "False",
    // "TRUE" and "1" leave the default. Attribute names match in any case and values may be
    // unquoted. A number keeps its leading digits ("12abc" gives 12) and text without digits gives
    // 0.
    const Case cases[] = {
        {R"(<T/>)", 0, 0, 1, 0, 0, 0, 0},
        {R"(<T drawBorder="false"/>)", 0, 0, 0, 0, 0, 0, 0},
        {R"(<T drawBorder=false/>)", 0, 0, 0, 0, 0, 0, 0},
        {R"(<T drawBorder="False"/>)", 0, 0, 1, 0, 0, 0, 0},
        {R"(<T DRAWBORDER="false"/>)", 0, 0, 0, 0, 0, 0, 0},
        {R"(<T NoTitle="true" fixedSize=true fixedConnection="true" connectionDot="true"/>)", 1, 1,
         1, 1, 1, 0, 0},
        {R"(<T fixedSize="TRUE" connectionDot="1"/>)", 0, 0, 1, 0, 0, 0, 0},
        {R"(<T width=60 height="25"/>)", 0, 0, 1, 0, 0, 60, 25},
        {R"(<T width="12abc" height="x"/>)", 0, 0, 1, 0, 0, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const CComponentType& type = LoadEntry(c.entry);
        EXPECT_EQ(type.NoTitle, c.NoTitle);
        EXPECT_EQ(type.fixedSize, c.fixedSize);
        EXPECT_EQ(type.drawBorder, c.drawBorder);
        EXPECT_EQ(type.fixedConnection, c.fixedConnection);
        EXPECT_EQ(type.connectionDot, c.connectionDot);
        EXPECT_EQ(type.width, c.width);
        EXPECT_EQ(type.height, c.height);
        EXPECT_FALSE(type.HasImage());
        EXPECT_TRUE(type.connectionPoints.empty());
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, CircuitAttributesAreOptionalAndCheckedAgainstThePins) {
    struct Case {
        const char* entry;
        std::optional<std::string> prefix;
        std::optional<std::vector<int>> order;
        const char* message; // empty when the entry is accepted quietly
    };
    // The entries get three fixed pins, so pinOrder may use only pin numbers 1 to 3.
    const std::string pins = R"(fixedConnection="true"><P x=0/><P x=10/><P x=20/></T>)";
    // When spicePrefix is rejected, pinOrder is still read, as the fourth case shows. An empty
    // spicePrefix is accepted, while an empty pinOrder is reported. Pin numbers may be separated
    // by spaces or commas.
    const Case cases[] = {
        {"<T/>", std::nullopt, std::nullopt, ""},
        {R"(<T name="Q" spicePrefix="Q" pinOrder="2 1 3" )", "Q", std::vector<int>{2, 1, 3}, ""},
        {R"(<T SPICEPREFIX="" PINORDER="3,1" )", "", std::vector<int>{3, 1}, ""},
        {R"(<T name="Q" spicePrefix="QX" pinOrder="1" )", std::nullopt, std::vector<int>{1},
         "Invalid spicePrefix 'QX' for type 'Q': a single letter is expected"},
        {R"(<T name="Q" spicePrefix="1" )", std::nullopt, std::nullopt,
         "Invalid spicePrefix '1' for type 'Q': a single letter is expected"},
        {R"(<T name="Q" pinOrder="1 4" )", std::nullopt, std::nullopt,
         "Invalid pinOrder '1 4' for type 'Q': pin numbers from 1 to 3 are expected"},
        {R"(<T name="Q" pinOrder="0 1" )", std::nullopt, std::nullopt,
         "Invalid pinOrder '0 1' for type 'Q': pin numbers from 1 to 3 are expected"},
        {R"(<T name="Q" pinOrder="" )", std::nullopt, std::nullopt,
         "Invalid pinOrder '' for type 'Q': pin numbers from 1 to 3 are expected"},
        {R"(<T name="Q" pinOrder="1 x" )", std::nullopt, std::nullopt,
         "Invalid pinOrder '1 x' for type 'Q': pin numbers from 1 to 3 are expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        messages.Clear();
        std::string entry = c.entry;
        // The bare "<T/>" case is loaded without pins, to check that both attributes stay unset.
        const CComponentType& type = LoadEntry(entry == "<T/>" ? entry : entry + pins);
        EXPECT_EQ(type.spicePrefix, c.prefix);
        EXPECT_EQ(type.pinOrder, c.order);
        std::vector<std::string> expected;
        if (c.message[0] != '\0') {
            expected.push_back(c.message);
        }
        EXPECT_EQ(messages.Messages(), expected);
    }
    // A type without fixed pins may name any pin a component can have.
    EXPECT_EQ(LoadEntry(R"(<T pinOrder="12 65535"/>)").pinOrder, (std::vector<int>{12, 65535}));
    // 65535 is the upper bound passed in. A value one above it is refused, and so is a number too
    // long for any integer type.
    EXPECT_EQ(ParsePinOrder("65536", 65535), std::nullopt);
    EXPECT_EQ(ParsePinOrder("99999999999999999999", 65535), std::nullopt);
}

TEST_F(LibraryTest, TextsAreKeptAsWritten) {
    const CComponentType& type =
        LoadEntry(R"(<T name="Op Amp" drawing="0 0.5 m 1 0.5 l s" image="" />)");
    EXPECT_EQ(type.name, "Op Amp");
    EXPECT_EQ(type.drawing, "0 0.5 m 1 0.5 l s");
    EXPECT_EQ(type.image, "");
    EXPECT_EQ(type.pdfImageObject, 0);
    EXPECT_EQ(type.pdfImageName, "");
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, PinPositionsComeFromOffsetsOrFractionsOfTheSize) {
    struct Case {
        const char* pin;
        int x, y;
    };
    // The fractions multiply width 15 or height 10. The expected values fit rounding upward: 7.5
    // gives 8, -7.5 gives -7 and 0.1 gives 1. An explicit x wins over rx. NaN gives 0, infinity
    // and huge values clamp to the int range.
    const Case cases[] = {
        {R"(<P/>)", 0, 0},
        {R"(<P x=5 y="-10"/>)", 5, -10},
        {R"(<P rx="0.5" ry="1"/>)", 8, 10},
        {R"(<P rx="0.5" x="3"/>)", 3, 0},
        {R"(<P rx="-0.5" ry="0.01"/>)", -7, 1},
        {R"(<P rx="nan" ry="inf"/>)", 0, 2147483647},
        {R"(<P rx="-1e300" ry="1e300"/>)", -2147483647 - 1, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        const CComponentType& type =
            LoadEntry(std::string(R"(<T width="15" height="10">)") + c.pin + "</T>");
        ASSERT_EQ(type.connectionPoints.size(), 1u);
        EXPECT_EQ(type.connectionPoints[0].x, c.x);
        EXPECT_EQ(type.connectionPoints[0].y, c.y);
    }
}

TEST_F(LibraryTest, PinsKeepFileOrderAndFractionsUseTheImageSize) {
    Write("chip.bmp", PlainBmp(40, 20));
    // Any child element is a pin, whatever its tag, and pins keep the order they have in the file.
    const CComponentType& type = LoadEntry(R"(<T image="chip.bmp">
        <P rx="1" ry="0.5"/><Q x="7" y="8"/><R rx="0.25" ry="1"/></T>)");
    ASSERT_EQ(type.connectionPoints.size(), 3u);
    // With no size attributes the image's 40 × 20 sets the size. So rx=1 gives 40, ry=0.5 gives
    // 10, and for the third pin 0.25 × 40 = 10 and 1 × 20 = 20.
    EXPECT_EQ(type.connectionPoints[0].x, 40);
    EXPECT_EQ(type.connectionPoints[0].y, 10);
    EXPECT_EQ(type.connectionPoints[1].x, 7);
    EXPECT_EQ(type.connectionPoints[1].y, 8);
    EXPECT_EQ(type.connectionPoints[2].x, 10);
    EXPECT_EQ(type.connectionPoints[2].y, 20);
}

TEST_F(LibraryTest, ImageSuppliesTheSizeAndA24BitBottomUpCopy) {
    struct Case {
        int imageWidth, imageHeight;
        const char* size; // attributes of the entry
        int width, height, stride;
    };
    // Columns: image size, entry attributes, then the expected size and stride. The entry's width
    // and height override the image size, but the stride always follows the image. For example, 41
    // pixels × 3 = 123 bytes is padded to 124.
    const Case cases[] = {
        {40, 20, "", 40, 20, 120},
        {41, 20, "", 41, 20, 124},
        {1, 1, "", 1, 1, 4},
        {40, 20, R"(width="100")", 100, 20, 120},
        {40, 20, R"(width="100" height="55")", 100, 55, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.imageWidth << "x" << c.imageHeight << " " << c.size);
        Write("part.bmp", PlainBmp(c.imageWidth, c.imageHeight));
        const CComponentType& type =
            LoadEntry(std::string(R"(<T image="part.bmp" )") + c.size + "/>");
        ASSERT_TRUE(type.HasImage());
        EXPECT_EQ(type.width, c.width);
        EXPECT_EQ(type.height, c.height);
        EXPECT_EQ(type.stride, c.stride);
        EXPECT_EQ(type.imageWidth, c.imageWidth);
        EXPECT_EQ(type.imageHeight, c.imageHeight);
        // The pixel copy holds exactly stride × image height bytes, with no extra rows.
        EXPECT_EQ(type.pixels.size(), static_cast<size_t>(c.stride * c.imageHeight));

        EXPECT_EQ(type.bitmapInfo.width, c.imageWidth);
        EXPECT_EQ(type.bitmapInfo.height, c.imageHeight);
        EXPECT_EQ(type.bitmapInfo.widthBytes, c.stride);
        EXPECT_EQ(type.bitmapInfo.planes, 1);
        EXPECT_EQ(type.bitmapInfo.bitsPixel, 24);
        EXPECT_EQ(type.dibHeader.biSize, 40u);
        EXPECT_EQ(type.dibHeader.biWidth, c.imageWidth);
        EXPECT_EQ(type.dibHeader.biHeight, c.imageHeight);
        EXPECT_EQ(type.dibHeader.biPlanes, 1);
        EXPECT_EQ(type.dibHeader.biBitCount, 24);
        EXPECT_EQ(type.dibHeader.biCompression, 0u);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, PixelsRunBottomRowFirstInBlueGreenRedWithZeroPadding) {
    // Top row red, green; bottom row blue, white.
    auto quadrants = [](int x, int y) {
        if (y == 0) {
            return x == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
        }
        return x == 0 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
    };
    const std::vector<unsigned char> expected = {
        255, 0, 0,   255, 255, 255, 0, 0, // bottom row: blue, white, padding
        0,   0, 255, 0,   255, 0,   0, 0, // top row: red, green, padding
    };
    // Top-down and bottom-up files must give identical pixels, so the loader stores both bottom
    // row first.
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "stored top-down" : "stored bottom-up");
        Write("q.bmp", MakeBmp(2, 2, quadrants, topDown));
        const CComponentType& type = LoadEntry(R"(<T image="q.bmp"/>)");
        EXPECT_EQ(type.stride, 8);
        EXPECT_EQ(type.pixels, expected);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, LargerImageArrivesWhole) {
    // Larger than the loader's read buffer, with a colour that differs at every pixel.
    const int width = 150, height = 160;
    auto pattern = [](int x, int y) {
        return Rgb{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                   static_cast<unsigned char>(x * 7 + y * 3)};
    };
    Write("big.bmp", MakeBmp(width, height, pattern));
    const CComponentType& type = LoadEntry(R"(<T image="big.bmp"/>)");
    ASSERT_TRUE(type.HasImage());
    // 150 × 3 = 450 bytes per row, padded to 452.
    ASSERT_EQ(type.stride, 452);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        // The copy holds the bottom row first, so the row counted from the top at y sits at height
        // - 1 - y.
        const unsigned char* row = type.pixels.data() + static_cast<size_t>(height - 1 - y) * 452;
        for (int x = 0; x < width; ++x) {
            Rgb expected = pattern(x, y);
            wrong += row[3 * x] != expected.b || row[3 * x + 1] != expected.g ||
                     row[3 * x + 2] != expected.r;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(LibraryTest, PngTransparencyIsComposedOverWhite) {
    Write("t.png", MakeRgbaPng({{10, 20, 30, 255}, {0, 0, 0, 0}, {0, 0, 255, 128}}));
    const CComponentType& type = LoadEntry(R"(<T image="t.png"/>)");
    ASSERT_TRUE(type.HasImage());
    EXPECT_EQ(type.width, 3);
    EXPECT_EQ(type.height, 1);
    // Each pixel is blended over white as colour × alpha / 255 plus 255 × (255 - alpha) / 255. The
    // opaque pixel keeps 10, 20, 30, written as blue, green, red. The clear one becomes white. For
    // alpha 128, red and green give 255 × 127 / 255 = 127 and blue stays 255. Three zero bytes pad
    // the 9-byte row to 12.
    const std::vector<unsigned char> expected = {30, 20, 10, 255, 255, 255, 255, 127, 127, 0, 0, 0};
    EXPECT_EQ(type.pixels, expected);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, ImageThatDoesNotLoadIsReportedAndTheEntrySizeKept) {
    std::string whole = PlainBmp(40, 20);
    std::string hugeHeader = PlainBmp(2, 2);
    hugeHeader.replace(18, 8, std::string("\x40\x0d\x03\x00\x40\x0d\x03\x00", 8)); // 200000 px
    std::string lyingHeight = PlainBmp(40, 20);
    lyingHeight.replace(22, 4, std::string("\xc8\x00\x00\x00", 4)); // says 200 rows, holds 20
    std::string minHeight = PlainBmp(2, 2);
    minHeight.replace(22, 4, std::string("\x00\x00\x00\x80", 4)); // INT_MIN rows

    struct Case {
        const char* what;
        std::string bytes;
        bool exists = true;
    };
    // Every case must leave the entry's own size and image name, clear all image data, and report
    // exactly one message naming the full image path.
    const Case cases[] = {
        {"missing file", "", false},
        {"truncated pixel data", whole.substr(0, whole.size() - 50)},
        {"truncated header", whole.substr(0, 30)},
        {"height beyond the data", lyingHeight},
        {"huge dimensions", hugeHeader},
        {"minimal height", minHeight},
        {"one side too long", PlainBmp(kMaxImageSide + 1, 1)},
        {"not an image", "hello, world\r\n"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder + "/bad.bmp");
        if (c.exists) {
            Write("bad.bmp", c.bytes);
        }
        messages.Clear();
        const CComponentType& type = LoadEntry(R"(<T image="bad.bmp" width=30 height="15"/>)");
        EXPECT_FALSE(type.HasImage());
        EXPECT_EQ(type.width, 30);
        EXPECT_EQ(type.height, 15);
        EXPECT_EQ(type.stride, 0);
        EXPECT_EQ(type.imageWidth, 0);
        EXPECT_EQ(type.dibHeader.biSize, 0u);
        EXPECT_EQ(type.image, "bad.bmp");
        EXPECT_EQ(messages.Messages(),
                  std::vector<std::string>{"loading of image " + folder + "/bad.bmp failed"});
    }
}

TEST_F(LibraryTest, ImageLargestAcceptedSideLoads) {
    // kMaxImageSide itself is accepted, while the case above with one pixel more is refused.
    Write("wide.bmp", PlainBmp(kMaxImageSide, 1));
    const CComponentType& type = LoadEntry(R"(<T image="wide.bmp"/>)");
    EXPECT_TRUE(type.HasImage());
    EXPECT_EQ(type.width, kMaxImageSide);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, ImageNamingAFolderFails) {
    std::filesystem::create_directory(folder + "/images");
    // A folder passed as the image path fails like an unreadable image and gives the same message.
    const CComponentType& type = LoadEntry(R"(<T image="images"/>)");
    EXPECT_FALSE(type.HasImage());
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"loading of image " + folder + "/images failed"});
}

TEST_F(LibraryTest, ImagesStopLoadingWhenTheLibraryBudgetIsSpent) {
    Write("chip.bmp", PlainBmp(40, 20)); // 2,400 pixel bytes
    // ReadType is called directly so that one budget can be shared by two types and checked
    // between them.
    CStringInputStream text("<T image=\"chip.bmp\" width=\"35\"/>\r\n");
    CXmlReader reader;
    ASSERT_EQ(reader.Parse(text), 1);
    // The budget covers the first image's 2,400 pixel bytes (40 × 3 × 20) and leaves 2,399, one
    // byte short of a second copy.
    int64_t budget = 2400 + 2399;
    CComponentType first, second;
    first.ReadType(reader.GetRoot(), LibraryPath(), budget);
    second.ReadType(reader.GetRoot(), LibraryPath(), budget);
    EXPECT_TRUE(first.HasImage());
    EXPECT_EQ(budget, 2399);
    EXPECT_FALSE(second.HasImage());
    EXPECT_EQ(second.width, 35);
    // When the image is refused, the size comes only from the entry: width 35, and height 0
    // because the entry has no height.
    EXPECT_EQ(second.height, 0);
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"loading of image " + folder + "/chip.bmp failed"});
}

TEST_F(LibraryTest, DuplicateNamesAreReportedOnceAndTheLaterOneIsFound) {
    // Both entries named 'R' are kept in the list. The name index points to the later one, and the
    // message names the duplicate once.
    ASSERT_TRUE(LoadText(R"(<Library>
        <T name="R" width="10"/><T name="C"/><T name="R" width="20"/><T name="r"/></Library>
)"));
    ASSERT_EQ(library.types.size(), 4u);
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Duplicate library entry for name 'R'"});
    // Lookup is case-sensitive, so 'r' is a separate entry and 'c' finds nothing.
    ASSERT_NE(library.FindType("R"), nullptr);
    EXPECT_EQ(library.FindType("R"), library.types[2].get());
    EXPECT_EQ(library.FindType("R")->width, 20);
    EXPECT_EQ(library.FindType("r"), library.types[3].get());
    EXPECT_EQ(library.FindType("c"), nullptr);
    EXPECT_EQ(library.FindType("C"), library.types[1].get());
}

TEST_F(LibraryTest, DuplicateNameHoldingAPercentSignIsShownAsWritten) {
    // The name reaches the message exactly as written.
    ASSERT_TRUE(LoadText(R"(<L><T name="50%s%d"/><T name="50%s%d"/></L>
)"));
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Duplicate library entry for name '50%s%d'"});
}

TEST_F(LibraryTest, EntryWithoutNameHasTheEmptyNameAsKey) {
    ASSERT_TRUE(LoadText("<Library><T width=\"5\"/></Library>\r\n"));
    ASSERT_EQ(library.types.size(), 1u);
    EXPECT_EQ(library.FindType(""), library.types[0].get());
    EXPECT_EQ(library.types[0]->name, "");
}

TEST_F(LibraryTest, AnyTagsAreAcceptedAndThePrologIsIgnored) {
    // The prolog and comment are skipped, the root's children are the entries whatever their tags,
    // and the element after the root is ignored.
    ASSERT_TRUE(LoadText("<?xml version=\"1.0\"?>\r\n<!-- parts -->\r\n<parts>\r\n"
                         "  <resistor name=\"A\"><x:pin x=\"1\" y=\"2\"/></resistor>\r\n"
                         "  <_ name=\"B\"/>\r\n</parts>\r\n<Ignored name=\"C\"/>\r\n"));
    ASSERT_EQ(library.types.size(), 2u);
    EXPECT_EQ(library.types[0]->name, "A");
    EXPECT_EQ(library.types[1]->name, "B");
    ASSERT_EQ(library.types[0]->connectionPoints.size(), 1u);
    EXPECT_EQ(library.types[0]->connectionPoints[0].x, 1);
    EXPECT_EQ(library.types[0]->connectionPoints[0].y, 2);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LibraryTest, FileWithoutElementsGivesAnEmptyLibraryQuietly) {
    // Empty text, a prolog alone, a comment alone and an empty root all load successfully with no
    // entries and no messages.
    for (const char* text :
         {"", "<?xml version=\"1.0\"?>\r\n", "<!-- nothing -->\r\n", "<Library/>\r\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(LoadText(text));
        EXPECT_TRUE(library.types.empty());
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST_F(LibraryTest, MissingFileIsReportedOnceAndEmptiesTheLibrary) {
    ASSERT_TRUE(LoadText("<Library><T name=\"A\"/></Library>\r\n"));
    ASSERT_EQ(library.types.size(), 1u);
    // A failed load also clears what an earlier load had put in the library, including the name
    // index.
    EXPECT_FALSE(library.Load(folder + "/absent.lib"));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Unable to find library file"});
    EXPECT_TRUE(library.types.empty());
    EXPECT_EQ(library.FindType("A"), nullptr);
}

TEST_F(LibraryTest, ParseErrorShowsTheReaderMessageThenOurs) {
    ASSERT_TRUE(LoadText("<Library><T name=\"A\"/></Library>\r\n"));
    EXPECT_FALSE(LoadText("<Library>\r\n<T name=\"A\"/>\r\n<T name='B'/>\r\n</Library>\r\n"));
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0], "Error not a valid xml line 3");
    EXPECT_EQ(messages.Messages()[1], "Not conformant library xml file or IO error\n");
    EXPECT_TRUE(library.types.empty());
    EXPECT_EQ(library.FindType("A"), nullptr);
}

TEST_F(LibraryTest, LibraryNamingAFolderIsRefusedAsOne) {
    std::filesystem::create_directory(folder + "/dir.lib");
    EXPECT_FALSE(library.Load(folder + "/dir.lib"));
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Unable to open " + folder +
                                       "/dir.lib: it is a folder, not a regular file"});
}

TEST(DibHeader, SerialisesItsFortyBytesLittleEndian) {
    // Width 0x0102 and height 0x030405 appear least significant byte first, at offsets 4 and 8.
    // Planes is 1 and bit count is 24, and every other field is zero.
    auto bytes = DibHeader::ForImage(0x0102, 0x030405).Serialize();
    const std::array<unsigned char, 40> expected = {
        40, 0, 0, 0, 0x02, 0x01, 0, 0, 0x05, 0x04, 0x03, 0, 1, 0, 24, 0, 0, 0, 0, 0,
        0,  0, 0, 0, 0,    0,    0, 0, 0,    0,    0,    0, 0, 0, 0,  0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    DibHeader negative;
    // Signed fields are written as two's complement, so -2 gives 0xfe at offset 24 and 0xff in its
    // top byte at offset 27.
    negative.biXPelsPerMeter = -2;
    auto negativeBytes = negative.Serialize();
    EXPECT_EQ(negativeBytes[24], 0xfe);
    EXPECT_EQ(negativeBytes[27], 0xff);
}

TEST(ProgramPath, ReplacesTheFileNameOfAPath) {
    // The last path component is replaced. A path ending in a slash keeps the whole folder, and a
    // bare file name is replaced completely.
    EXPECT_EQ(ReplaceFileName("/opt/orv/orv-cli", "components.lib"), "/opt/orv/components.lib");
    EXPECT_EQ(ReplaceFileName("/opt/orv/", "logo.bmp"), "/opt/orv/logo.bmp");
    EXPECT_EQ(ReplaceFileName("components.lib", "logo.bmp"), "logo.bmp");
    // The new name may hold its own folders; it is added under the first path's folder.
    EXPECT_EQ(ReplaceFileName("lib/parts.lib", "img/chip.bmp"), "lib/img/chip.bmp");
}

TEST(ProgramPath, NamesAFileBesideTheRunningProgram) {
    // The test programs are built beside the bundled library.
    std::filesystem::path expected =
        std::filesystem::canonical(std::filesystem::path(ORV_BUILD_DIR)) / "components.lib";
    EXPECT_EQ(GetProgramFilePath("components.lib"), expected.string());
}

// Loads the library that sits beside the test program and checks a few known entries and the grid
// spacing of every size and pin.
TEST(BundledLibrary, LoadsWithoutMessages) {
    MessageRecorder messages;
    CComponentLibrary library;
    ASSERT_TRUE(library.Load());
    EXPECT_TRUE(messages.Messages().empty());

    const CComponentType* resistor = library.FindType("Resistor");
    ASSERT_NE(resistor, nullptr);
    EXPECT_TRUE(resistor->fixedSize && resistor->fixedConnection);
    EXPECT_EQ(resistor->width, 60);
    EXPECT_EQ(resistor->height, 20);
    EXPECT_FALSE(resistor->drawing.empty());
    ASSERT_EQ(resistor->connectionPoints.size(), 2u);
    EXPECT_EQ(resistor->connectionPoints[0].x, 0);
    EXPECT_EQ(resistor->connectionPoints[0].y, 10);
    EXPECT_EQ(resistor->connectionPoints[1].x, 60);
    EXPECT_EQ(resistor->connectionPoints[1].y, 10);

    const CComponentType* box = library.FindType("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->fixedSize || box->fixedConnection);
    const CComponentType* note = library.FindType("Note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->NoTitle);
    EXPECT_FALSE(note->drawBorder);
    const CComponentType* logo = library.FindType("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->HasImage());
    ASSERT_NE(library.FindType("Capacitor"), nullptr);
    ASSERT_NE(library.FindType("Ground"), nullptr);

    // Everything sits on the editor's 5-unit grid.
    for (const auto& type : library.types) {
        SCOPED_TRACE(type->name);
        // Every width, height and pin coordinate must be a multiple of 5.
        EXPECT_EQ(type->width % 5, 0);
        EXPECT_EQ(type->height % 5, 0);
        for (const CConnectionPointDef& point : type->connectionPoints) {
            EXPECT_EQ(point.x % 5, 0);
            EXPECT_EQ(point.y % 5, 0);
        }
    }

    // The same file loaded by its path gives the same types.
    CComponentLibrary byPath;
    // Loading the same file by explicit path must give the same number of types as the default
    // load.
    ASSERT_TRUE(byPath.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    EXPECT_EQ(byPath.types.size(), library.types.size());
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
