#include "persist/streams.h"
#include "render/metafiledrawer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Le32(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t value : values) {
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint32_t Read32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}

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
    MetafileDrawerTest() {
        drawer.out = &out;
        drawer.textHeight = 12;
        drawer.fontName = "Arial";
        drawer.originX = 1050;
        drawer.originY = 1485;
    }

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
    drawer.WriteRectangle(0, 0, 2100, 2970);
    drawer.WriteEof();
    std::string file = Bytes();
    drawer.PatchHeader(file.data());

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
                               7,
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
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[1].bytes.size(), 52u);
    EXPECT_EQ(records[2].bytes, Le32({37, 12, 2}));
    EXPECT_EQ(records[3].bytes, Le32({18, 12, 1}));
    EXPECT_EQ(records[4].bytes, Le32({37, 12, 0x80000000}));
    EXPECT_EQ(records[5].bytes, Le32({43, 24, 0, 0, 2100, 2970}));
    EXPECT_EQ(records[6].bytes, Le32({14, 20, 0, 16, 20}));
    EXPECT_EQ(drawer.emfRecords, 7);
    EXPECT_EQ(drawer.emfBytes, static_cast<int64_t>(file.size()));
}

TEST_F(MetafileDrawerTest, FontRecordEndsAfterTheFaceName) {
    const std::pair<const char*, size_t> cases[] = {{"Arial", 52}, {"Sans", 52}, {"", 44}};
    for (const auto& [name, size] : cases) {
        out.Reset();
        drawer.fontName = name;
        drawer.WriteFont();
        std::string expected = Le32(
            {82, static_cast<uint32_t>(size), 2, static_cast<uint32_t>(-12), 0, 0, 0, 400, 0, 0});
        for (const char* c = name; *c != '\0'; ++c) {
            expected += *c;
            expected += '\0';
        }
        expected.resize(size, '\0');
        EXPECT_EQ(Bytes(), expected) << name;
    }
}

TEST_F(MetafileDrawerTest, TextIsAlignedByTheDeviceAndTurnedByATransform) {
    drawer.originX = 0;
    drawer.originY = 0;
    drawer.Text(10.5, 20, "Ab", 0, 3, 2);
    std::vector<Record> records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].bytes, Le32({22, 12, 6}));
    // vAlign 2 lifts the anchor by the text height.
    EXPECT_EQ(records[1].bytes,
              Le32({35, 32, FloatBits(1), 0, 0, FloatBits(1), FloatBits(11), FloatBits(8)}));
    EXPECT_EQ(records[2].bytes, Le32({108, 40, 0, 0, 2, 0x300, 2, FloatBits(1), FloatBits(1)}) +
                                    std::string("Ab\0\0", 4));
    EXPECT_EQ(records[3].bytes, Le32({35, 32, FloatBits(1), 0, 0, FloatBits(1), 0, 0}));
    EXPECT_EQ(drawer.emfRecords, 4);

    // Upward text: the vertical alignment moves the anchor across, to the left.
    out.Reset();
    drawer.Text(100, 50, "", 1, 1, 3);
    records = Records(Bytes());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].bytes, Le32({22, 12, 0}));
    EXPECT_EQ(records[1].bytes,
              Le32({35, 32, 0, FloatBits(-1), FloatBits(1), 0, FloatBits(94), FloatBits(50)}));
    EXPECT_EQ(records[2].bytes.size(), 36u);
}

TEST_F(MetafileDrawerTest, PaintPathMakesAndFreesItsPen) {
    struct Case {
        int penWidth, stroke, fill;
        std::vector<uint32_t> types;
        uint32_t penSize;
    };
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

TEST_F(MetafileDrawerTest, ShapesAndLines) {
    const double points[] = {-1050, -1485, 0.5, 0.2};
    drawer.FrameRect(-1050, -1485, -950, -1435);
    drawer.PolylineTo(points, 2);
    drawer.PolyBezierTo(points, 0);
    drawer.FillCircle(0, 0, 10);
    drawer.FrameCircle(0, 0, 10);
    drawer.FillRect(-2, -2, 2, 2);
    drawer.BeginPath();
    drawer.CloseFigure();
    drawer.EndPath();
    std::vector<Record> records = Records(Bytes());
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[0].bytes, Le32({27, 16, 0, 0}));
    EXPECT_EQ(records[1].bytes, Le32({54, 16, 100, 0}));
    EXPECT_EQ(records[2].bytes, Le32({54, 16, 100, 50}));
    EXPECT_EQ(records[3].bytes, Le32({54, 16, 0, 50}));
    EXPECT_EQ(records[4].bytes, Le32({54, 16, 0, 0}));
    EXPECT_EQ(records[5].bytes, Le32({6, 44, 0, 0, 0, 0, 2, 0, 0, 1051, 1486}));
    EXPECT_EQ(records[6].bytes, Le32({5, 28, 0, 0, 0, 0, 0}));
    EXPECT_EQ(records[7].bytes, Le32({37, 12, 0x80000004}));
    EXPECT_EQ(records[8].bytes, Le32({42, 24, 1040, 1475, 1060, 1495}));
    EXPECT_EQ(records[9].bytes, Le32({37, 12, 0x80000005}));
    EXPECT_EQ(records[10].bytes, Le32({42, 24, 1040, 1475, 1060, 1495}));
    EXPECT_EQ(records[12].bytes, Le32({43, 24, 1048, 1483, 1052, 1487}));
    EXPECT_EQ(records[13].bytes, Le32({59, 8}));
    EXPECT_EQ(records[14].bytes, Le32({61, 8}));
    EXPECT_EQ(drawer.inPath, 0);
}

} // namespace
