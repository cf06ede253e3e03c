/*
 * Checks the bytes CMetafileDrawer writes as an EMF record stream in memory: the header and its
 * later patch, the logical font, text records placed by a world transform, path painting with pens
 * it makes, and lines, shapes and curves gathered into polylines. Helpers build the expected
 * little-endian words and UTF-16 units, and Records splits the stream back up by its size fields.
 * The fixture sets a 12-unit Arial font and the origin 1050, 1485, which shifts every device
 * coordinate. Bytes calls Finish first so that a polyline still being gathered is written before
 * the bytes are read.
 */
#include "persist/streams.h"
#include "render/metafiledrawer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each value becomes four bytes, lowest first, the byte order of EMF fields.
std::string Le32(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t value : values) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

// UTF-16LE code units, as given.
std::string Le16(std::initializer_list<char16_t> units) {
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// memcpy copies the float's bit pattern, the form in which EMF stores transform fields, without
// reading one type through a pointer to another.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Builds the value from the highest byte down, so the bytes 01 00 00 00 read as 1.
uint32_t Read32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}

// A record's type together with all its bytes, type and size fields included, so an expectation
// can compare the whole record at once.
struct Record {
    uint32_t type;
    std::string bytes;
};

// Splits a record stream by the size fields; fails the test when a size does not fit.
std::vector<Record> Records(const std::string& bytes) {
    std::vector<Record> records;
    size_t offset = 0;
    while (offset < bytes.size()) {
        uint32_t size = Read32(bytes, offset + 4);
        EXPECT_TRUE(size >= 8 && size % 4 == 0 && offset + size <= bytes.size()) << offset;
        // A size below 8 cannot even hold the type and size fields and would leave the offset
        // where it is, and a size past the end would read out of range, so either case ends the
        // split.
        if (size < 8 || offset + size > bytes.size()) {
            break;
        }
        records.push_back({Read32(bytes, offset), bytes.substr(offset, size)});
        offset += size;
    }
    return records;
}

class MetafileDrawerTest : public testing::Test {
  protected:
    // With this origin the page corner −1050, −1485 is written as 0, 0.
    MetafileDrawerTest() {
        drawer.out = &out;
        drawer.textHeight = 12;
        drawer.fontName = "Arial";
        drawer.originX = 1050;
        drawer.originY = 1485;
    }

    // Finish writes out any polyline still being gathered before the bytes are copied.
    std::string Bytes() {
        drawer.Finish();
        return std::string(out.GetData(), out.GetLength());
    }

    std::vector<uint32_t> Types() {
        std::vector<uint32_t> types;
        for (const Record& record : Records(Bytes())) {
            types.push_back(record.type);
        }
        return types;
    }

    CMemoryOutputStream out;
    CMetafileDrawer drawer;
};

TEST_F(MetafileDrawerTest, EmptyDefaultPageIsAWholeMetafile) {
    drawer.WriteHeader(-1050, -1485, 1050, 1485, 0.27);
    drawer.WriteFont();
    drawer.WriteSelectObject(CMetafileDrawer::fontHandle);
    drawer.WriteSetBkMode(1);
    drawer.WriteSelectObject(CMetafileDrawer::whiteBrush);
    drawer.WriteSelectObject(CMetafileDrawer::blackPen);
    drawer.WriteRectangle(0, 0, 2100, 2970);
    drawer.WriteEof();
    std::string file = Bytes();
    // PatchHeader writes the whole-file totals into the header once every record exists, which is
    // why the byte count below equals the file's size.
    drawer.PatchHeader(file.data());

    // The header words are: type 1 and size 132, the page bounds after the origin shift, the
    // frame, the EMF signature and version, the file size, 8 records, 3 handles, a 12-character
    // description at offset 108, and then the device size. The micrometre size is 1024 × 270 and
    // 768 × 270, and the millimetre size is that value rounded up to 277 and 208.
    std::string header = Le32({1,
                               132,
                               0,
                               0,
                               2100,
                               2970,
                               0,
                               0,
                               56700,
                               80191,
                               0x464D4520,
                               0x10000,
                               static_cast<uint32_t>(file.size()),
                               8,
                               3,
                               12,
                               108,
                               0,
                               1024,
                               768,
                               277,
                               208,
                               0,
                               0,
                               0,
                               276480,
                               207360});
    // Ten UTF-16 characters plus four zero bytes make the 12 counted characters, which end exactly
    // at byte 132.
    for (char c : std::string("BRIMOXAORV")) {
        header += c;
        header += '\0';
    }
    header += std::string(4, '\0');
    ASSERT_EQ(header.size(), 132u);
    EXPECT_EQ(file.substr(0, 132), header);
    EXPECT_EQ(drawer.originX, 1050);
    EXPECT_EQ(drawer.originY, 1485);

    std::vector<Record> records = Records(file);
    // After the header come the 104-byte font, its selection as handle 2, background mode 1
    // (transparent), the stock white brush and black pen, the page rectangle, and the end-of-file
    // record with an empty palette.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[1].bytes.size(), 104u);
    EXPECT_EQ(records[2].bytes, Le32({37, 12, 2}));
    EXPECT_EQ(records[3].bytes, Le32({18, 12, 1}));
    EXPECT_EQ(records[4].bytes, Le32({37, 12, 0x80000000}));
    EXPECT_EQ(records[5].bytes, Le32({37, 12, 0x80000007}));
    EXPECT_EQ(records[6].bytes, Le32({43, 24, 0, 0, 2100, 2970}));
    EXPECT_EQ(records[7].bytes, Le32({14, 20, 0, 16, 20}));
    // The drawer counts records and bytes as it writes them, and these are the totals the patched
    // header reports.
    EXPECT_EQ(drawer.emfRecords, 8);
    EXPECT_EQ(drawer.emfBytes, static_cast<int64_t>(file.size()));
}

// The logical font always has its whole face name field: 32 UTF-16 characters, zero-filled, and
// a longer name cut to 31 so that the terminating zero remains.
TEST_F(MetafileDrawerTest, FontRecordHoldsTheWholeFaceNameField) {
    const std::string longName(40, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Arial", Le16({'A', 'r', 'i', 'a', 'l'})},
        {"", ""},
        {"Caf\xE9 \x80", Le16({'C', 'a', 'f', 0xE9, ' ', 0x20AC})},
        {longName, std::string(62, '\0')},
    };
    for (const auto& [name, face] : cases) {
        out.Reset();
        drawer.fontName = name;
        drawer.WriteFont();
        // The font is handle 2 with height −12, so 12 is taken as the character height. Width and
        // angles are 0 and weight is 400, followed by zero byte fields; the face name then fills
        // the record up to 104 bytes.
        std::string expected = Le32({82, 104, 2, static_cast<uint32_t>(-12), 0, 0, 0, 400, 0, 0});
        if (name == longName) {
            for (int i = 0; i < 31; ++i) {
                expected += Le16({'x'});
            }
        } else {
            expected += face;
        }
        expected.resize(104, '\0');
        EXPECT_EQ(Bytes(), expected) << name;
    }
}

TEST_F(MetafileDrawerTest, TextIsAlignedByTheDeviceAndTurnedByATransform) {
    drawer.originX = 0;
    drawer.originY = 0;
    // hAlign 3 reaches the device as centre alignment 6, so only the vertical shift goes into the
    // transform: 20 − 12 = 8, with 10.5 rounded up to 11.
    drawer.Text(10.5, 20, "Ab", 0, 3, 2);
    std::vector<Record> records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].bytes, Le32({22, 12, 6}));
    // vAlign 2 lifts the anchor by the text height.
    EXPECT_EQ(records[1].bytes,
              Le32({35, 32, FloatBits(1), 0, 0, FloatBits(1), FloatBits(11), FloatBits(8)}));
    // Characters at 76, advances after them: 'A' 8.22 rounds to 8, 'A' and 'b' together 15.552
    // to 16.
    EXPECT_EQ(records[2].bytes, Le32({84, 88, 0, 0, 0, 0, 2, FloatBits(1), FloatBits(1), 0, 0, 2,
                                      76, 0, 0, 0, 0, 0, 80}) +
                                    Le16({'A', 'b'}) + Le32({8, 8}));
    // The identity transform is set again after each text so that later records are not moved.
    EXPECT_EQ(records[3].bytes, Le32({35, 32, FloatBits(1), 0, 0, FloatBits(1), 0, 0}));
    EXPECT_EQ(drawer.emfRecords, 4);

    // Upward text: the vertical alignment moves the anchor across, to the left.
    out.Reset();
    // Turned text uses the quarter-turn matrix 0, −1, 1, 0. vAlign 3 shifts the anchor by half the
    // height, so x becomes 100 − 12 / 2 = 94.
    drawer.Text(100, 50, "1", 1, 1, 3);
    records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].bytes, Le32({22, 12, 0}));
    EXPECT_EQ(records[1].bytes,
              Le32({35, 32, 0, FloatBits(-1), FloatBits(1), 0, FloatBits(94), FloatBits(50)}));
    // An odd number of characters is padded to whole 32-bit words before the advances.
    EXPECT_EQ(records[2].bytes.size(), 76u + 4 + 4);
    // The advances start past the padded string, at 76 + 4 = 80.
    EXPECT_EQ(Read32(records[2].bytes, 72), 80u);
    EXPECT_EQ(records[2].bytes.substr(76, 4), Le16({'1', 0}));

    // An empty text draws nothing, so it writes nothing.
    out.Reset();
    drawer.Text(100, 50, "", 0, 1, 1);
    EXPECT_EQ(Bytes(), "");
    // out.Reset does not clear the counter: each of the two earlier texts added 4 records and this
    // one adds none.
    EXPECT_EQ(drawer.emfRecords, 8);
}

// Windows-1252 bytes become the UTF-16 characters they stand for, the range 0x80..0x9F included,
// and a text longer than a record buffer's flush size stays one record.
TEST_F(MetafileDrawerTest, TextCharactersAreUtf16FromWindows1252) {
    drawer.Text(0, 0,
                "50\xB0"
                "C 2200\xB5"
                "F 5\x80 \x93q\x94 \x85 a\\b \x81",
                0, 1, 1);
    std::vector<Record> records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    std::string expected =
        Le16({'5',    '0', 0xB0,   'C', ' ',    '2', '2',    '0', '0', 0xB5, 'F', ' ', '5',
              0x20AC, ' ', 0x201C, 'q', 0x201D, ' ', 0x2026, ' ', 'a', '\\', 'b', ' ', 0x81});
    // The character count sits at byte 44. Twenty-six UTF-16 units take 52 bytes, an even length,
    // so no padding comes before the 26 advances. The byte 0x81, which Windows-1252 leaves
    // unassigned, comes out as U+0081.
    EXPECT_EQ(Read32(records[2].bytes, 44), 26u);
    EXPECT_EQ(records[2].bytes.substr(76, expected.size()), expected);
    EXPECT_EQ(records[2].bytes.size(), 76u + 52 + 4 * 26);

    out.Reset();
    // Forty thousand characters still make one text record of 76 + 80000 + 160000 bytes.
    std::string longText(40000, 'i');
    drawer.Text(0, 0, longText, 0, 1, 1);
    records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    ASSERT_EQ(records[2].bytes.size(), 76u + 2 * 40000 + 4 * 40000);
    // 'i' advances 0.258 of 12: the rounded ends step by 3 and now and then by 4, and the last
    // one lands on the rounded whole length.
    int64_t total = 0;
    for (size_t i = 0; i < longText.size(); ++i) {
        uint32_t advance = Read32(records[2].bytes, 76 + 80000 + 4 * i);
        EXPECT_TRUE(advance == 3 || advance == 4) << i;
        total += advance;
    }
    // Each 'i' is 0.258 × 12 = 3.096 wide, so the advances add up to 40000 × 3.096 = 123840.
    EXPECT_EQ(total, (40000LL * 258 * 12 + 500) / 1000);
}

TEST_F(MetafileDrawerTest, PaintPathMakesAndFreesItsPen) {
    struct Case {
        int penWidth, stroke, fill;
        std::vector<uint32_t> types;
        uint32_t penSize;
    };
    // A stroke with width 0 uses the stock black pen and STROKEPATH (64). A non-zero width first
    // makes a solid black pen as handle 1 and selects it, then paints with FILLPATH (62) or
    // STROKEANDFILLPATH (63). Afterwards it selects the stock pen back and deletes handle 1, so
    // the deleted pen is no longer selected. A width of 40 gives a pen 1 wide and a width of 250
    // gives one 3 wide.
    const Case cases[] = {
        {0, 1, 0, {37, 37, 64}, 0},
        {40, 0, 1, {37, 38, 37, 62, 37, 40}, 1},
        {250, 1, 1, {37, 38, 37, 63, 37, 40}, 3},
    };
    for (const Case& c : cases) {
        out.Reset();
        drawer.penWidth = c.penWidth;
        drawer.PaintPath(c.stroke, c.fill);
        std::vector<Record> records = Records(Bytes());
        std::vector<uint32_t> types;
        for (const Record& record : records) {
            types.push_back(record.type);
        }
        EXPECT_EQ(types, c.types) << c.penWidth;
        // Each paint first selects the stock black brush.
        EXPECT_EQ(records[0].bytes, Le32({37, 12, 0x80000004}));
        if (c.penWidth == 0) {
            EXPECT_EQ(records[1].bytes, Le32({37, 12, 0x80000007}));
        } else {
            EXPECT_EQ(records[1].bytes, Le32({38, 28, 1, 0, c.penSize, 0, 0}));
            EXPECT_EQ(records[4].bytes, Le32({37, 12, 0x80000007}));
            EXPECT_EQ(records[5].bytes, Le32({40, 12, 1}));
        }
    }
}

// Outside a path, connected segments become one polyline record with its bounds; inside a path
// every call is its own record.
TEST_F(MetafileDrawerTest, ShapesAndLines) {
    // The point (0.5, 0.2) lands at 1050.5, 1485.2 after the origin shift and is rounded up to
    // 1051, 1486, as the last point of record 0 shows.
    const double points[] = {-1050, -1485, 0.5, 0.2};
    drawer.FrameRect(-1050, -1485, -950, -1435);
    drawer.PolylineTo(points, 2);
    drawer.MoveTo(-1000, -1400);
    drawer.MoveTo(-1040, -1480);
    drawer.LineTo(-1045, -1470);
    drawer.FillCircle(0, 0, 10);
    drawer.FrameCircle(0, 0, 10);
    drawer.FillRect(-2, -2, 2, 2);
    drawer.BeginPath();
    drawer.MoveTo(-1050, -1485);
    drawer.LineTo(-1049.5, -1484);
    drawer.PolylineTo(points, 2);
    drawer.PolyBezierTo(points, 0);
    drawer.CloseFigure();
    drawer.EndPath();
    drawer.Line(-1050, -1485, -1048, -1485);
    std::vector<Record> records = Records(Bytes());
    // Record 0 holds 7 points: five corners of the frame, closing back at 0, 0, and then the two
    // polyline-to points, with bounds taken from their minimum and maximum. In record 1 the second
    // move-to replaces the first, so the line runs from 10, 5 to 5, 15.
    ASSERT_EQ(records.size(), 18u);
    // The frame and the polyline-to that continues it, from the frame's last corner.
    EXPECT_EQ(records[0].bytes, Le32({4,   84, 0, 0,  1051, 1486, 7, 0, 0,    100, 0,
                                      100, 50, 0, 50, 0,    0,    0, 0, 1051, 1486}));
    // A move-to alone draws nothing.
    EXPECT_EQ(records[1].bytes, Le32({4, 44, 5, 5, 10, 15, 2, 10, 5, 5, 15}));
    EXPECT_EQ(records[2].bytes, Le32({37, 12, 0x80000004}));
    // A circle of radius 10 at the origin becomes the ellipse box 1050 ± 10, 1485 ± 10.
    EXPECT_EQ(records[3].bytes, Le32({42, 24, 1040, 1475, 1060, 1495}));
    // After a shape filled in black the pen is chosen again before the next outline.
    EXPECT_EQ(records[4].bytes, Le32({37, 12, 0x80000007}));
    // The frame selects the stock null brush so the circle's inside stays unpainted.
    EXPECT_EQ(records[5].bytes, Le32({37, 12, 0x80000005}));
    EXPECT_EQ(records[6].bytes, Le32({42, 24, 1040, 1475, 1060, 1495}));
    EXPECT_EQ(records[7].bytes, Le32({37, 12, 0x80000004}));
    EXPECT_EQ(records[8].bytes, Le32({43, 24, 1048, 1483, 1052, 1487}));
    // Inside the path each call writes its own record: BEGINPATH, MOVETOEX, then LINETO with 0.5,
    // 1 rounded up to 1, 1. Next come POLYLINETO with zero bounds, an empty POLYBEZIERTO that is
    // still written, CLOSEFIGURE and ENDPATH.
    EXPECT_EQ(records[9].bytes, Le32({59, 8}));
    EXPECT_EQ(records[10].bytes, Le32({27, 16, 0, 0}));
    EXPECT_EQ(records[11].bytes, Le32({54, 16, 1, 1}));
    EXPECT_EQ(records[12].bytes, Le32({6, 44, 0, 0, 0, 0, 2, 0, 0, 1051, 1486}));
    EXPECT_EQ(records[13].bytes, Le32({5, 28, 0, 0, 0, 0, 0}));
    EXPECT_EQ(records[14].bytes, Le32({61, 8}));
    EXPECT_EQ(records[15].bytes, Le32({60, 8}));
    EXPECT_EQ(records[16].bytes, Le32({37, 12, 0x80000007}));
    // Line writes a POLYLINE of two points with the bounds 0, 0, 2, 0.
    EXPECT_EQ(records[17].bytes, Le32({4, 44, 0, 0, 2, 0, 2, 0, 0, 2, 0}));
    EXPECT_EQ(drawer.inPath, 0);
}

// A curve outside a path starts where the gathered line ended, so the device is moved there
// first; a very long run of segments is split, each part starting where the last one ended.
TEST_F(MetafileDrawerTest, CurvesAndLongRunsOutsideAPath) {
    drawer.originX = 0;
    drawer.originY = 0;
    const double curve[] = {1, 1, 2, 2, 3, 0};
    drawer.MoveTo(0, 0);
    drawer.LineTo(5, 0);
    drawer.PolyBezierTo(curve, 3);
    std::vector<Record> records = Records(Bytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].bytes, Le32({4, 44, 0, 0, 5, 0, 2, 0, 0, 5, 0}));
    EXPECT_EQ(records[1].bytes, Le32({27, 16, 5, 0}));
    // The POLYBEZIERTO bounds are zero here as well, and its three points follow the count.
    EXPECT_EQ(records[2].bytes, Le32({5, 52, 0, 0, 0, 0, 3, 1, 1, 2, 2, 3, 0}));

    out.Reset();
    drawer.MoveTo(0, 0);
    for (int i = 1; i <= 200; ++i) {
        drawer.LineTo(i, i % 2);
    }
    // Finish writes the pending run here and Bytes calls it once more; the second call adds
    // nothing, as the count of 2 shows.
    drawer.Finish();
    records = Records(Bytes());
    ASSERT_EQ(records.size(), 2u);
    // The point count sits at byte 24, after the type, size and bounds. The first record stops at
    // 128 points, from 0, 0 through 127, 1.
    EXPECT_EQ(Read32(records[0].bytes, 24), 128u);
    EXPECT_EQ(Read32(records[1].bytes, 24), 74u); // 127 + 73 segments
    // The second record starts again at 127, 1 so that the two parts join.
    EXPECT_EQ(records[1].bytes.substr(28, 8), Le32({127, 1}));
    EXPECT_EQ(records[1].bytes.substr(records[1].bytes.size() - 8), Le32({200, 0}));
    // Its bounds run from 127, 0 to 200, 1.
    EXPECT_EQ(records[1].bytes.substr(8, 16), Le32({127, 0, 200, 1}));
}

} // namespace
