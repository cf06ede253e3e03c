/*
 * Checks the SVG export at two levels. The fixture drives CSvgDrawer directly against a memory
 * stream and compares its path, text and image markup with the coordinates and rounding the PDF
 * output uses. DemoPictureTest exports the demo once per suite, rasterises PDF and SVG at two
 * pixels per page unit, and requires the pictures to agree both whole and with texts stripped.
 * Cutting one text, symbol, wire or dot must break that agreement. The last test runs the command
 * on a small generated document for naming, encoding, argument errors and replacing files.
 */
#include "exporttesthelpers.h"
#include "picturecompare.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/streams.h"
#include "render/svgdrawer.h"
#include "render/svgexport.h"

#include <gtest/gtest.h>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// A drawer on a page box (-1050, -1485, 1050, 1485); Take gives what it wrote.
class SvgDrawerTest : public testing::Test {
  protected:
    // The header maps the page box onto a 2100 by 2970 view, so each drawer coordinate is written
    // shifted by (1050, 1485); out must be set before WriteHeader writes to it.
    SvgDrawerTest() {
        drawer.out = &out;
        drawer.fontSize = 12;
        drawer.WriteHeader(-1050, -1485, 0, 0, 2100, 2970);
    }
    // Returns the output from the first group element on, so the searches below see only drawn
    // content, not the header.
    std::string Take() {
        drawer.WriteFooter();
        std::string text(out.GetData(), out.GetLength());
        return text.substr(text.find("<g "));
    }

    CMemoryOutputStream out;
    CSvgDrawer drawer;
};

TEST_F(SvgDrawerTest, ShapesLandOnThePdfPointsWithThePdfPens) {
    // -1399.5 + 1485 is 85.5, written as 85: y values round down.
    drawer.FrameRect(-1050, -1485, -1000, -1399.5); // rounded as the PDF rounds: y down
    drawer.MoveTo(0, 0);
    drawer.LineTo(10, -5.5);
    // Without BeginPath the rectangle and these lines gather into one path, expected as "M0
    // 0H50V85H0ZM1050 1485L1060 1479L1070 1479"; y = -5.5 lands at 1479.5 and rounds down.
    drawer.LineTo(20, -5.5); // continues the same figure
    drawer.FillRect(-2, -2, 2, 2);
    // A pen width of 250 is written as stroke-width 3; at pen width 0 no stroke-width attribute
    // appears.
    drawer.penWidth = 250;
    drawer.BeginPath();
    drawer.MoveTo(0, 0);
    drawer.LineTo(10, 0);
    drawer.LineTo(10, 10);
    drawer.CloseFigure();
    drawer.EndPath();
    // The first argument strokes and the second fills: (1, 1) gives fill and stroke width, (1, 0)
    // a bare path, (0, 1) fill with stroke "none".
    drawer.PaintPath(1, 1);
    drawer.penWidth = 0;
    drawer.MoveTo(5, 5);
    drawer.BeginPath(); // a path may begin with a line from the current point
    drawer.LineTo(6, 6);
    drawer.EndPath();
    drawer.PaintPath(1, 0);
    drawer.BeginPath();
    // The radius-10 circle becomes four cubic curves through the points 10 units left, above,
    // right and below (1050, 1485).
    drawer.FrameCircle(0, 0, 10);
    drawer.EndPath();
    drawer.PaintPath(0, 1);
    std::string svg = Take();
    EXPECT_NE(svg.find("<path d=\"M1050 1485L1060 1485L1060 1495Z\" fill=\"#000\" "
                       "stroke-width=\"3\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path d=\"M1055 1490L1056 1491\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<path d=\"M1040 1485C1040 1485 1040 1475 1050 1475C1050 1475 1060 1475 "
                       "1060 1485C1060 1485 1060 1495 1050 1495C1050 1495 1040 1495 1040 1485\" "
                       "fill=\"#000\" stroke=\"none\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path d=\"M0 0H50V85H0ZM1050 1485L1060 1479L1070 1479\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<path d=\"M1048 1483H1052V1487H1048Z\" fill=\"#000\" stroke=\"none\"/>"),
              std::string::npos)
        << svg;
}

TEST_F(SvgDrawerTest, TextsStandOnThePdfBaselineAnchoredByAlignment) {
    struct Case {
        int direction, hAlign, vAlign;
        const char* expected;
    };
    // fontSize 12: ascent 10.764, descent 3.636 below the baseline.
    const Case cases[] = {
        {0, 1, 1, "<text x=\"1050\" y=\"1495\" stroke"},
        {0, 2, 2, "<text x=\"1050\" y=\"1481\" text-anchor=\"end\" stroke"},
        {0, 3, 3, "<text x=\"1050\" y=\"1488\" text-anchor=\"middle\" stroke"},
        {1, 1, 1, "<text x=\"1061\" y=\"1485\" transform=\"rotate(-90 1061 1485)\" stroke"},
        {1, 3, 2,
         "<text x=\"1047\" y=\"1485\" transform=\"rotate(-90 1047 1485)\" "
         "text-anchor=\"middle\" stroke"},
    };
    // With vAlign 1 the baseline sits an ascent below the point, 1485 + 10.764 rounded down to
    // 1495; vAlign 2 puts it a descent above, 1481.36 to 1481; vAlign 3 halfway, 1485 + (10.764 -
    // 3.636) / 2 = 1488.56 to 1488. hAlign 2 and 3 choose the end and middle anchors; direction 1
    // rotates the text by -90 about its point.
    for (const Case& c : cases) {
        drawer.Text(0, 0, "A", c.direction, c.hAlign, c.vAlign);
    }
    drawer.Text(0, 0, "  ", 0, 1, 1); // spaces alone draw nothing
    drawer.Text(0, 0, "", 0, 1, 1);
    // Bytes above 127 come out as the multi-byte UTF-8 sequences expected below, markup characters
    // are escaped, and the tab becomes a space.
    drawer.Text(0, 0,
                " 25\xB0"
                "C 10\xB5"
                "F 5\x80 <a&b>\t",
                0, 1, 1);
    std::string svg = Take();
    for (const Case& c : cases) {
        EXPECT_NE(svg.find(c.expected), std::string::npos) << c.expected << "\n" << svg;
    }
    EXPECT_NE(svg.find("> 25\xC2\xB0"
                       "C 10\xC2\xB5"
                       "F 5\xE2\x82\xAC &lt;a&amp;b&gt; </text>"),
              std::string::npos)
        << svg;
    size_t texts = 0;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        ++texts;
    }
    // The five aligned cases plus the mixed text; the blank and empty texts wrote no element.
    EXPECT_EQ(texts, 6u) << svg;
}

TEST_F(SvgDrawerTest, ImagesAreDefinedOnceAndTurnedAsThePdfTurnsThem) {
    CComponentType type;
    type.imageWidth = 2;
    type.imageHeight = 1;
    // A stride of 8 holds two 3-byte pixels and two bytes of row padding.
    type.stride = 8;
    type.pixels = {0, 0, 255, 255, 0, 0, 0, 0}; // red, blue (blue-green-red, bottom row first)
    // Each orientation fits the unit image into the 40 by 20 box at (1050, 1485); orientation 2
    // flips both axes, so the scales are -40 and -20 and the origin moves to the far corner (1090,
    // 1505).
    const char* expected[] = {"matrix(40 0 0 20 1050 1485)", "matrix(0 -20 40 0 1050 1505)",
                              "matrix(-40 0 0 -20 1090 1505)", "matrix(0 20 -40 0 1090 1485)"};
    for (int orientation = 0; orientation < 4; ++orientation) {
        drawer.DrawImage(0, 0, 40, 20, type, orientation);
    }
    std::string svg = Take();
    for (const char* matrix : expected) {
        EXPECT_NE(svg.find(matrix), std::string::npos) << matrix << "\n" << svg;
    }
    // The image is defined once at 1 by 1 and placed by the matrices; no second image element may
    // follow it.
    size_t defined = svg.find("<image id=\"im1\" width=\"1\" height=\"1\" "
                              "preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,");
    EXPECT_NE(defined, std::string::npos) << svg;
    EXPECT_EQ(svg.find("<image", defined + 1), std::string::npos);
    // The embedded PNG decodes to the type's picture, red first.
    size_t start = svg.find("base64,") + 7;
    std::string encoded = svg.substr(start, svg.find('"', start) - start);
    std::string decoded;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int bits = 0;
    unsigned value = 0;
    // Base64 decoding: each character adds six bits, and a byte is taken whenever eight bits are
    // pending; padding ends the loop.
    for (char c : encoded) {
        if (c == '=') {
            break;
        }
        value = value << 6 | static_cast<unsigned>(alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            decoded += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Three channels are asked for, so the first six bytes are the two RGB pixels, red then blue.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(decoded.data()),
                              static_cast<int>(decoded.size()), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 6),
              (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
    stbi_image_free(pixels);
}

// What rsvg-convert makes of the SVG against what pdftoppm makes of the PDF, two pixels per
// page unit.
class DemoPictureTest : public testing::Test {
  protected:
    // Runs once for the suite; the shared folder, pictures and SVG text live in static pointers
    // that TearDownTestSuite frees.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        ASSERT_EQ(RunCommand(cli + " export-pdf " + demo + " " + (*folder / "demo.pdf")).status, 0);
        ASSERT_EQ(RunCommand(cli + " export-svg " + demo + " --all " + folder->path).status, 0);
        // 2000 by 1400 pixels is two per unit of the 1000 by 700 page, the size Render also asks
        // of rsvg-convert.
        ASSERT_EQ(RunCommand("pdftoppm -f 1 -l 1 -scale-to-x 2000 -scale-to-y 1400 -png " +
                             (*folder / "demo.pdf") + " " + (*folder / "pdf"))
                      .status,
                  0);
        pdfPicture = new GrayPicture(LoadGrayPicture(*folder / "pdf-1.png"));
        // The same without its texts: each text operator becomes spaces, so every offset of the
        // file stays right.
        std::string pdf = ReadWholeFile(*folder / "demo.pdf");
        for (size_t at = pdf.find("BT /F1 "); at != std::string::npos;
             at = pdf.find("BT /F1 ", at)) {
            // Adding 3 ends the blanked span just after "ET", keeping the line end; the next
            // search restarts at the blanked position, which now holds only spaces.
            size_t end = pdf.find(" ET\r\n", at) + 3;
            pdf.replace(at, end - at, end - at, ' ');
        }
        WriteWholeFile(*folder / "shapes.pdf", pdf);
        ASSERT_EQ(RunCommand("pdftoppm -f 1 -l 1 -scale-to-x 2000 -scale-to-y 1400 -png " +
                             (*folder / "shapes.pdf") + " " + (*folder / "shapes"))
                      .status,
                  0);
        pdfShapes = new GrayPicture(LoadGrayPicture(*folder / "shapes-1.png"));
        svgText = new std::string(ReadWholeFile(*folder / "Amplifier.svg"));
    }
    static void TearDownTestSuite() {
        delete svgText;
        delete pdfPicture;
        delete pdfShapes;
        delete folder;
    }

    // The picture of an SVG text, as rsvg-convert draws it.
    static GrayPicture Render(const std::string& svg) {
        WriteWholeFile(*folder / "shown.svg", svg);
        // A white background makes unpainted areas compare as paper, as in the PDF rasterisation.
        CommandResult made = RunCommand("rsvg-convert -w 2000 -h 1400 -b white -o " +
                                        (*folder / "shown.png") + " " + (*folder / "shown.svg"));
        EXPECT_EQ(made.status, 0) << made.output;
        return LoadGrayPicture(*folder / "shown.png");
    }

    // Texts are drawn in whichever fonts the readers find: they are compared loosely, the rest
    // of the drawing closely, on pictures without the texts.
    static int MissingInk(const std::string& svg) {
        // Looser arguments than MissingShapes uses, so that font differences in texts pass.
        return LargestMissingInk(*pdfPicture, Render(svg), 3, 40);
    }
    static int MissingShapes(std::string svg) {
        // Each text element and its 8-character "</text>\n" ending is cut; the search resumes at
        // the same offset because the erase moved the following text there.
        for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
            svg.erase(at, svg.find("</text>\n", at) + 8 - at);
        }
        return LargestMissingInk(*pdfShapes, Render(svg), 1, 16);
    }

    static TempFolder* folder;
    static GrayPicture* pdfPicture;
    static GrayPicture* pdfShapes;
    static std::string* svgText;
};

TempFolder* DemoPictureTest::folder = nullptr;
GrayPicture* DemoPictureTest::pdfPicture = nullptr;
GrayPicture* DemoPictureTest::pdfShapes = nullptr;
std::string* DemoPictureTest::svgText = nullptr;

// Below these the readers' own differences (smoothing, the fonts they find) stay; a missing
// element of the drawing reaches beyond one of them. On the demo the whole drawing stays near
// 43 and 5, a missing title reaches some 280 and the dot of a junction 16.
constexpr int kTolerance = 60;
constexpr int kShapeTolerance = 10;

TEST_F(DemoPictureTest, SvgIsValidAndPaintsWhatThePdfPaints) {
    CommandResult lint = RunCommand("xmllint --noout " + (*folder / "Amplifier.svg") + " " +
                                    (*folder / "Block_diagram.svg"));
    EXPECT_EQ(lint.status, 0) << lint.output;
    CommandResult root =
        RunCommand("xmllint --xpath \"concat(name(/*), ' ', /*/@version, ' ', /*/@viewBox, ' ', "
                   "count(//*[local-name()='text']))\" " +
                   (*folder / "Amplifier.svg"));
    // 21 characters cover the root name, version and viewBox; the text count follows them.
    EXPECT_EQ(root.output.substr(0, 21), "svg 1.1 0 0 1000 700 ") << root.output;
    EXPECT_GE(std::stoi(root.output.substr(21)), 20) << root.output;
    ASSERT_EQ(pdfPicture->width, 2000);
    EXPECT_LT(MissingInk(*svgText), kTolerance);
    EXPECT_LT(MissingShapes(*svgText), kShapeTolerance);
}

TEST_F(DemoPictureTest, AMissingWireDotSymbolOrTextFailsTheComparison) {
    std::string noText = *svgText;
    size_t title = noText.find(">J1 230 V~</text>");
    ASSERT_NE(title, std::string::npos);
    size_t start = noText.rfind("<text", title);
    noText.erase(start, noText.find('\n', title) + 1 - start);

    // The transformer's symbol: what is drawn after the previous title and before its own.
    std::string noSymbol = *svgText;
    size_t symbolTitle = noSymbol.rfind("<text", noSymbol.find(">T1 2x12 V</text>"));
    // The symbol is what lies between the end of the preceding text element and the start of T1's
    // title.
    size_t symbolStart = noSymbol.rfind("</text>\n", symbolTitle) + 8;
    noSymbol.erase(symbolStart, symbolTitle - symbolStart);

    // Connections are drawn last: the last figure of the last stroked path is one.
    std::string noWire = *svgText;
    size_t lastStrokes = std::string::npos;
    for (size_t at = noWire.find("<path d=\""); at != std::string::npos;
         at = noWire.find("<path d=\"", at + 1)) {
        // A path without a fill attribute is stroke only; after the loop, lastStrokes points at
        // the closing quote of the last such path's data.
        size_t end = noWire.find("/>", at);
        if (noWire.substr(at, end - at).find("fill=") == std::string::npos) {
            lastStrokes = end - 1;
        }
    }
    ASSERT_NE(lastStrokes, std::string::npos);
    // The last 'M' before that quote starts the path's last figure, so only that one wire is cut.
    size_t wireStart = noWire.rfind('M', lastStrokes);
    noWire.erase(wireStart, lastStrokes - wireStart);

    // The dots of free vertices come after the components: the last filled figure.
    std::string noDot = *svgText;
    // The last filled, unstroked path holds the dots; its last figure is one dot.
    size_t fills = noDot.rfind("\" fill=\"#000\" stroke=\"none\"/>");
    size_t dotStart = noDot.rfind('M', fills);
    noDot.erase(dotStart, fills - dotStart);

    for (const auto& [name, svg] : {std::pair{"text", &noText}, std::pair{"symbol", &noSymbol},
                                    std::pair{"wire", &noWire}, std::pair{"dot", &noDot}}) {
        EXPECT_NE(*svg, *svgText) << name;
        int loose = MissingInk(*svg);
        int close = MissingShapes(*svg);
        // A cut passes if either comparison exceeds its tolerance.
        EXPECT_TRUE(loose > kTolerance || close > kShapeTolerance)
            << name << " " << loose << " " << close;
    }
}

TEST_F(DemoPictureTest, EveryTitleIsATextOfTheSvg) {
    std::string document = ReadWholeFile(demo);
    std::string svgs = *svgText + ReadWholeFile(*folder / "Block_diagram.svg");
    const std::string attribute = "outerText=\"";
    int titles = 0;
    for (size_t at = document.find(attribute); at != std::string::npos;
         at = document.find(attribute, at + 1)) {
        size_t start = at + attribute.size();
        std::string title = document.substr(start, document.find('"', start) - start);
        if (title.find_first_not_of(' ') == std::string::npos ||
            document.rfind("<ConnectionPoint ", at) + 1 > document.rfind("<Component ", at) + 1) {
            continue; // pin texts are drawn too, but only titles are asked for here
        }
        std::string shown;
        AppendXmlText(shown, title);
        EXPECT_NE(svgs.find(">" + shown + "</text>"), std::string::npos) << title;
        ++titles;
    }
    EXPECT_GT(titles, 20);
}

TEST(SvgExportCommand, WritesPagesSafelyAndKeepsTheTextsAsWritten) {
    TempFolder folder;
    // Three pages: "Sensors" with one connector whose title has bytes above 127, an unnamed empty
    // page, and a second "Sensors".
    WriteWholeFile(
        folder / "doc.xml",
        DocumentText(
            {R"d(<Document width=400 height=300 name="" fontname="Serif" fontsize=12 version="1.0">)d",
             R"d(<Page width=0 height=0 name="Sensors">)d", "<Components>",
             "<Component type=\"Connector 2\" pos=\"(0,0,20,20)\" orientation=0 innerText=\"\" "
             "outerText=\"T 25\xB0"
             "C 10\xB5"
             "F 5\x80\" title_align=left title_side=top revertTitle=false revertInner=false "
             "NoTitle=false in_h_align=center in_v_align=center>",
             "<ConnectionPoints>",
             R"d(<ConnectionPoint pos="(20,5)" id=65537 innerText="" outerText=""/>)d",
             R"d(<ConnectionPoint pos="(20,15)" id=65538 innerText="" outerText=""/>)d",
             "</ConnectionPoints>", "</Component>", "</Components>", "</Page>",
             R"d(<Page width=0 height=0 name="">)d", "</Page>",
             R"d(<Page width=0 height=0 name="Sensors">)d", "</Page>", "</Document>"}));
    std::string doc = folder / "doc.xml";
    CommandResult one = RunCommand(cli + " export-svg " + doc + " --page 1 " + (folder / "a.svg"));
    ASSERT_EQ(one.status, 0) << one.output;
    std::string svg = ReadWholeFile(folder / "a.svg");
    EXPECT_NE(svg.find(">T 25\xC2\xB0"
                       "C 10\xC2\xB5"
                       "F 5\xE2\x82\xAC</text>"),
              std::string::npos)
        << svg;
    // The document's font is written with sans-serif as fallback.
    EXPECT_NE(svg.find("font-family=\"'Serif', sans-serif\" font-size=\"12\""), std::string::npos);
    EXPECT_EQ(RunCommand("xmllint --noout " + (folder / "a.svg")).status, 0);

    std::filesystem::create_directory(folder / "all");
    ASSERT_EQ(RunCommand(cli + " export-svg " + doc + " --all " + (folder / "all")).status, 0);
    EXPECT_EQ(ReadWholeFile(folder / "all/Sensors.svg"), svg);
    // The unnamed page is named by its position.
    EXPECT_TRUE(std::filesystem::exists(folder / "all/Page_2.svg"));
    // A second page of the same name gets a file of its own.
    EXPECT_NE(ReadWholeFile(folder / "all/Sensors_2.svg"), svg);

    // No target, page 0, and both --page and --all together are usage errors.
    for (const std::string& wrong : {"export-svg " + doc, "export-svg " + doc + " --page 0 x.svg",
                                     "export-svg " + doc + " --page 1 x.svg --all x"}) {
        EXPECT_EQ(RunCommand(cli + " " + wrong).status, 64) << wrong;
    }
    CommandResult beyond =
        RunCommand(cli + " export-svg " + doc + " --page 4 " + (folder / "c.svg"));
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.output.find("has 3 pages, no page 4"), std::string::npos) << beyond.output;
    CommandResult missing = RunCommand(cli + " export-svg " + doc + " --all " + (folder / "no"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("Error , cannot open " + (folder / "no/Sensors.svg") +
                                  ": no file can be created in the folder "),
              std::string::npos)
        << missing.output;
    // A file that cannot be replaced stays as it was, and no temporary file is left behind.
    WriteWholeFile(folder / "kept.svg", "old");
    // A read-only folder makes creating or replacing any file in it fail.
    std::filesystem::permissions(folder.path, std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
    CommandResult refused =
        RunCommand(cli + " export-svg " + doc + " --page 1 " + (folder / "kept.svg"));
    std::filesystem::permissions(folder.path, std::filesystem::perms::owner_all);
    if (geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(ReadWholeFile(folder / "kept.svg"), "old");
    }
    // The refused and failed runs left nothing, not even a temporary file.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.svg", "all", "doc.xml", "kept.svg"}));
}

} // namespace
