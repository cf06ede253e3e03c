/*
 * Checks the PDF content operators CPdfDrawer writes for each drawing call, and the widths and
 * encoding of CPdfFont. The fixture gives the drawer a font, size 12, an output stream and an
 * origin. Output clears the stream, runs one drawing, calls Finish and returns the bytes, so each
 * case compares one call's exact text. The drawer is shared by all of a test's cases, so state
 * such as inPath and penWidth must be cleared between them.
 */
#include "persist/componentlibrary.h"
#include "persist/streams.h"
#include "render/pdfdrawer.h"
#include "render/pdffont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// A drawer on the default page box (-1050, -1485, 1050, 1485) with font size 12.
class PdfDrawerTest : public testing::Test {
  protected:
    // With the origin at (1050, 1485), a drawer point (x, y) is written as x + 1050 and 1485 - y.
    // Drawer y grows downward and page y upward, so (-1050, -1485) lands at the page's top-left
    // corner (0, 2970).
    PdfDrawerTest() {
        drawer.font = &font;
        drawer.fontSize = 12;
        drawer.originX = 1050;
        drawer.originY = 1485;
        drawer.out = &out;
    }

    // Resetting first keeps an earlier call's bytes out of the result, and Finish runs before the
    // stream is read.
    std::string Output(const std::function<void(CPdfDrawer&)>& draw) {
        out.Reset();
        draw(drawer);
        drawer.Finish();
        // An empty stream is guarded so that no string is built from a null buffer.
        return std::string(out.GetData() == nullptr ? "" : out.GetData(), out.GetLength());
    }

    CPdfFont font;
    CMemoryOutputStream out;
    CPdfDrawer drawer;
};

TEST_F(PdfDrawerTest, OperationsWriteTheirOperators) {
    struct Case {
        const char* name;
        std::function<void(CPdfDrawer&)> draw;
        const char* expected;
    };
    const double points[] = {0, 0, 10.5, -20.2, 1050, 1485};
    // The polyline case turns 10.5 and 1485 + 20.2 = 1505.2 into 1061 and 1506, so fractional
    // coordinates round up.
    const Case cases[] = {
        {"corners", [](CPdfDrawer& d) { d.MoveTo(-1050, -1485); }, "0 2970 m\r\n"},
        {"far corner", [](CPdfDrawer& d) { d.MoveTo(1050, 1485); }, "2100 0 m\r\n"},
        {"line stroked", [](CPdfDrawer& d) { d.LineTo(-950, 1285); }, "100 200 l S\r\n"},
        {"line in path",
         [](CPdfDrawer& d) {
             // Inside a begun path, a segment is only appended, with a trailing space and no S,
             // and painting is left to a later call.
             d.BeginPath();
             d.LineTo(-950, 1285);
         },
         "100 200 l "},
        {"frame", [](CPdfDrawer& d) { d.FrameRect(-1050, -1485, -950, -1435); },
         "0 2920 100 50 re s\r\n"},
        {"fill", [](CPdfDrawer& d) { d.FillRect(-2, -2, 2, 2); }, "1048 1483 4 4 re f\r\n"},
        {"polyline", [&](CPdfDrawer& d) { d.PolylineTo(points, 3); },
         "1050 1485 l 1061 1506 l 2100 0 l S\r\n"},
        {"bezier", [&](CPdfDrawer& d) { d.PolyBezierTo(points, 3); },
         "1050 1485 1061 1506 2100 0 c S\r\n"},
        {"filled circle", [](CPdfDrawer& d) { d.FillCircle(0, 0, 10); },
         "1040 1485 m 1040 1495 1050 1495 v 1060 1495 1060 1485 v 1060 1475 1050 1475 v 1040 "
         "1475 1040 1485 v  F\r\n"},
        {"circle in path",
         [](CPdfDrawer& d) {
             // A circle is a move to its leftmost point, then four v curves through the top,
             // right, bottom and back. Filled outside a path it ends with F; inside a path nothing
             // is painted.
             d.BeginPath();
             d.FrameCircle(0, 0, 10);
         },
         "1040 1485 m 1040 1495 1050 1495 v 1060 1495 1060 1485 v 1060 1475 1050 1475 v 1040 "
         "1475 1040 1485 v "},
        {"close", [](CPdfDrawer& d) { d.CloseFigure(); }, "h\r\n"},
        {"thinnest stroke", [](CPdfDrawer& d) { d.PaintPath(1, 0); }, " 1 w\r\nS\r\n 1 w\r\n"},
        {"wide fill and stroke",
         [](CPdfDrawer& d) {
             // PaintPath writes the pen's width, then S, b or f for stroke, fill and stroke, or
             // fill, then sets the width back to 1. A pen width of 0 gives 1, 250 gives 3 and 40
             // gives 1.
             d.penWidth = 250;
             d.PaintPath(1, 1);
         },
         " 3 w\r\nb\r\n 1 w\r\n"},
        {"thin fill",
         [](CPdfDrawer& d) {
             d.penWidth = 40;
             d.PaintPath(0, 1);
         },
         " 1 w\r\nf\r\n 1 w\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's drawer keeps its state across cases, so path mode and pen width are
        // cleared before each one.
        drawer.inPath = 0;
        drawer.penWidth = 0;
        EXPECT_EQ(Output(c.draw), c.expected);
    }
}

TEST_F(PdfDrawerTest, TextIsPlacedOnItsBaseline) {
    // With a zero origin a point is written as x and -y.
    drawer.originX = 0;
    drawer.originY = 0;
    struct Case {
        double x, y;
        int direction, hAlign, vAlign;
        const char* expected;
    };
    // "A" is 685 thousandths wide: 8.22 at size 12; ascent 10.764, descent 3.636.
    const Case cases[] = {
        {0, 0, 0, 1, 1, "BT /F1 12 Tf 1 0 0 1 0 -10 Tm (A) Tj ET\r\n"},
        {0, 0, 0, 2, 2, "BT /F1 12 Tf 1 0 0 1 -8 4 Tm (A) Tj ET\r\n"},
        {0, 0, 0, 3, 3, "BT /F1 12 Tf 1 0 0 1 -4 -3 Tm (A) Tj ET\r\n"},
        {0, 0, 1, 1, 1, "BT /F1 12 Tf 0 1 -1 0 11 0 Tm (A) Tj ET\r\n"},
        {0, 0, 1, 2, 2, "BT /F1 12 Tf 0 1 -1 0 -3 -8 Tm (A) Tj ET\r\n"},
    };
    // For the centred case (3, 3): x = -8.22 / 2 = -4.11, which rounds up to -4. The baseline sits
    // (10.764 - 3.636) / 2 = 3.564 below y, so it is written as -3.564 and rounded up to -3.
    for (const Case& c : cases) {
        EXPECT_EQ(
            Output([&](CPdfDrawer& d) { d.Text(c.x, c.y, "A", c.direction, c.hAlign, c.vAlign); }),
            c.expected);
    }
    // An empty string writes nothing at all, not even BT and ET.
    EXPECT_EQ(Output([](CPdfDrawer& d) { d.Text(0, 0, "", 0, 1, 1); }), "");
}

TEST_F(PdfDrawerTest, TextBytesCannotBreakTheFile) {
    drawer.originX = 0;
    drawer.originY = 0;
    // Escaped parentheses and backslash; a tab drawn as a space; the degree, micro and currency
    // signs of Windows-1252 in their Mac Roman codes; the euro sign, absent there, as '?'.
    std::string text = "a(b)\\\t90\xB0 \xB5"
                       "F \xA4\x80";
    std::string expected = "BT /F1 12 Tf 1 0 0 1 0 -10 Tm (a\\(b\\)\\\\ 90\xA1 \xB5"
                           "F \xDB?) Tj ET\r\n";
    EXPECT_EQ(Output([&](CPdfDrawer& d) { d.Text(0, 0, text, 0, 1, 1); }), expected);
    // Centred, the escapes do not count towards the width: the characters as drawn do.
    double width = static_cast<double>(font.TextWidth(text)) * 12 / 1000;
    // TextWidth of the raw Windows-1252 text equals EncodedWidth of its Mac Roman form, so
    // TextWidth measures after encoding.
    EXPECT_EQ(font.TextWidth(text), font.EncodedWidth("a(b)\\ 90\xA1 \xB5"
                                                      "F \xDB?"));
    std::string centred = Output([&](CPdfDrawer& d) { d.Text(100, 0, text, 0, 3, 1); });
    // Only the left edge is checked: ceil(100 - width / 2).
    std::string prefix = "BT /F1 12 Tf 1 0 0 1 " +
                         std::to_string(static_cast<int>(std::ceil(100 - width / 2))) + " -10 Tm";
    EXPECT_EQ(centred.substr(0, prefix.size()), prefix);

    // A text far beyond any formatting buffer is written whole.
    std::string longText(5000, 'x');
    longText += "end";
    std::string written = Output([&](CPdfDrawer& d) { d.Text(0, 0, longText, 0, 1, 1); });
    EXPECT_NE(written.find("(" + longText + ") Tj ET\r\n"), std::string::npos);
}

TEST(PdfFont, WidthsFollowTheMacRomanCodes) {
    CPdfFont font;
    // 685 for A plus 630 for V.
    EXPECT_EQ(font.TextWidth("AV"), 1315);
    EXPECT_EQ(font.TextWidth(""), 0);
    // A control byte is measured as a space.
    EXPECT_EQ(font.TextWidth("\x01"), font.TextWidth(" "));
    // e acute is 0xE9 in Windows-1252 and 0x8E in Mac Roman.
    EXPECT_EQ(CPdfFont::Encode("\xE9"), "\x8E");
    EXPECT_EQ(font.TextWidth("\xE9"), font.widths[0x8E - 32]);
    // widths holds 224 entries for codes 32 to 255, indexed by code - 32.
    EXPECT_EQ(font.widths.size(), 224u);
    EXPECT_EQ(font.descriptor.substr(font.descriptor.size() - 8), "endobj\r\n");
    // Every byte has a code the font declares.
    for (int byte = 1; byte < 256; ++byte) {
        // Each byte from 1 to 255 is encoded alone, and no result may fall below 32, outside the
        // widths table.
        unsigned char code = static_cast<unsigned char>(
            CPdfFont::Encode(std::string(1, static_cast<char>(byte)))[0]);
        EXPECT_GE(code, 32) << byte;
    }
}

TEST_F(PdfDrawerTest, ImageMatrixTurnsWithTheOrientation) {
    CComponentType type;
    type.pdfImageName = "Logo";
    drawer.originX = 0;
    drawer.originY = 0;
    // The box (10, -80, 50, -20) maps to left 10, bottom 20, right 50, top 80.
    const char* expected[] = {
        "q 40 0 0 60 10 20 cm /Logo Do Q\r\n",
        "q 0 60 -40 0 50 20 cm /Logo Do Q\r\n",
        "q -40 0 0 -60 50 80 cm /Logo Do Q\r\n",
        "q 0 -60 40 0 10 80 cm /Logo Do Q\r\n",
    };
    // Each step of o turns the image a quarter turn. The first four matrix numbers rotate the 40
    // by 60 box, and the last two move its origin to the matching corner: (10, 20), (50, 20), (50,
    // 80), (10, 80).
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(Output([&](CPdfDrawer& d) { d.DrawImage(10, -80, 50, -20, type, o); }),
                  expected[o]);
    }
}

} // namespace
