// Opens the metafiles Orv exports in the readers people put them into, LibreOffice Draw and
// Inkscape, and checks that every text comes out as written and that each reader's picture of a
// page matches the PDF export's picture of it. Run by `make interop`; needs soffice, inkscape,
// pdftotext and pdftoppm.

#include "render/emfreadercheck.h"
#include "render/exporttesthelpers.h"

#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/drawinglanguage.h"
#include "render/metafileexport.h"
#include "render/pdfwriter.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// A greyscale picture, 0 black to 255 white.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    unsigned char At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Picture LoadPng(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 1);
    if (data == nullptr) {
        ADD_FAILURE() << "cannot read the picture " << path;
        return {};
    }
    picture.pixels.assign(data, data + static_cast<size_t>(picture.width) * picture.height);
    stbi_image_free(data);
    return picture;
}

constexpr unsigned char inkLevel = 200; // a pixel darker than this has ink on it

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

// The smallest box around every inked pixel: a reader's page is the white page framed in black,
// wherever the reader puts it on its own sheet.
Box InkBox(const Picture& picture) {
    Box box{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) < inkLevel) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// Which cells of a grid laid over the box hold ink.
std::vector<bool> InkCells(const Picture& picture, const Box& box, int columns, int rows) {
    std::vector<bool> cells(static_cast<size_t>(columns * rows), false);
    double cellWidth = static_cast<double>(box.right - box.left) / columns;
    double cellHeight = static_cast<double>(box.bottom - box.top) / rows;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (picture.At(x, y) < inkLevel) {
                int column = std::min(columns - 1, static_cast<int>((x - box.left) / cellWidth));
                int row = std::min(rows - 1, static_cast<int>((y - box.top) / cellHeight));
                cells[static_cast<size_t>(row * columns + column)] = true;
            }
        }
    }
    return cells;
}

// Cells inked in one grid with no ink in the other anywhere within one cell of them.
int Unmatched(const std::vector<bool>& from, const std::vector<bool>& in, int columns, int rows) {
    int count = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!from[static_cast<size_t>(row * columns + column)]) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int r = row + dy;
                    int c = column + dx;
                    near = r >= 0 && r < rows && c >= 0 && c < columns &&
                           in[static_cast<size_t>(r * columns + c)];
                }
            }
            count += near ? 0 : 1;
        }
    }
    return count;
}

// How a reader's picture of a page differs from the PDF export's: the ink the reader lost and
// the ink it added, in cells of 10 x 10 page units, the reader's picture taken inside its
// page frame.
struct Difference {
    int missing = 0;
    int extra = 0;
    int inked = 0; // cells inked in the export's picture
};

// framed: the reader's sheet is larger than the page, which lies inside its black frame; else
// the reader's picture is the page.
Difference Compare(const Picture& exported, const Picture& reader, const CPage& page, bool framed) {
    CRect box = page.GetPageRect();
    int columns = std::max(1, box.Width() / 10);
    int rows = std::max(1, box.Height() / 10);
    // The PDF export's sheet is the page; a framed page's own frame line is left out, as is the
    // outline of a page that fills the picture.
    Box whole{0, 0, exported.width, exported.height};
    Box area = framed ? InkBox(reader) : Box{0, 0, reader.width, reader.height};
    int inset = std::max(1, (area.right - area.left) / 500);
    area = {area.left + inset, area.top + inset, area.right - inset, area.bottom - inset};
    std::vector<bool> expected = InkCells(exported, whole, columns, rows);
    std::vector<bool> shown = InkCells(reader, area, columns, rows);
    Difference difference;
    difference.missing = Unmatched(expected, shown, columns, rows);
    difference.extra = Unmatched(shown, expected, columns, rows);
    difference.inked = static_cast<int>(std::count(expected.begin(), expected.end(), true));
    return difference;
}

// The readers set the texts in fonts of their own, a little longer or shorter than the export's:
// a few cells lost, and some more ink beyond the ends of texts. A lost wire or symbol is a run of
// lost cells.
int AllowedLoss(const Difference& difference) {
    return 4 + difference.inked / 100;
}

void ExpectSamePicture(const Difference& difference, const std::string& what) {
    EXPECT_LE(difference.missing, AllowedLoss(difference))
        << what << ": ink lost in " << difference.missing << " of " << difference.inked << " cells";
    EXPECT_LE(difference.extra, 4 + difference.inked / 8)
        << what << ": ink added in " << difference.extra << " cells";
    std::printf("%s: %d of %d cells lost, %d added\n", what.c_str(), difference.missing,
                difference.inked, difference.extra);
}

// The text without white space: pdftotext and the readers' SVG break and space a line by
// where its letters fall, so only the characters and their order are compared.
std::string Squeezed(const std::string& text) {
    std::string squeezed;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') {
            squeezed += c;
        }
    }
    return squeezed;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

class ReadersTest : public testing::Test {
  protected:
    // ORV_INTEROP_KEEP=FOLDER keeps every file a test made there, to look at the pictures.
    void TearDown() override {
        if (const char* keep = std::getenv("ORV_INTEROP_KEEP")) {
            std::filesystem::copy(folder.path, keep,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
    }

    void SetUp() override {
        setenv("HOME", folder.path.c_str(), 1); // the readers' profiles live and die with the test
        ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
        ASSERT_EQ(ValidateLibraryDrawings(library), 0);
    }

    // Exports every page as a metafile and the whole document as a PDF, then opens each
    // metafile in both readers and checks texts and pictures.
    void CheckDocument(const std::string& path) {
        CDiagram diagram{&library};
        ASSERT_TRUE(LoadDocumentFile(diagram, path));
        std::string out = folder / "out";
        std::filesystem::create_directories(out);
        ASSERT_TRUE(ExportMetafiles(diagram, out + "/"));
        ASSERT_TRUE(ExportPdf(diagram, folder / "export.pdf"));
        std::vector<std::string> names;
        std::string emfs;
        int number = 0;
        for (const CPage* page : diagram.pages) {
            names.push_back(MetafileName(*page, ++number));
            emfs += " " + Quoted(out + "/" + names.back() + ".emf");
        }
        CommandResult office =
            RunCommand("cd " + Quoted(out) + " && soffice --headless --convert-to pdf --outdir " +
                       Quoted(out + "/office") + emfs);
        ASSERT_EQ(office.status, 0) << office.output;
        number = 0;
        for (const CPage* page : diagram.pages) {
            CheckPage(*page, number + 1, out + "/" + names[static_cast<size_t>(number)]);
            ++number;
        }
    }

    void CheckPage(const CPage& page, int number, const std::string& base) {
        std::string name = base.substr(base.rfind('/') + 1);
        CRect box = page.GetPageRect();
        int pixels = 2 * box.Width() / 5; // over twice the grid's resolution
        std::string reference = folder / ("export-" + std::to_string(number));
        ASSERT_EQ(RunCommand("pdftoppm -png -gray -singlefile -f " + std::to_string(number) +
                             " -l " + std::to_string(number) + " -scale-to-x " +
                             std::to_string(pixels) + " -scale-to-y -1 " +
                             Quoted(folder / "export.pdf") + " " + Quoted(reference))
                      .status,
                  0);
        Picture exported = LoadPng(reference + ".png");
        std::vector<std::string> texts = DrawnTexts(page).texts;
        texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());

        // LibreOffice: its PDF holds every text, and its page shows what the export shows.
        std::string office = Squeezed(
            RunCommand("pdftotext " +
                       Quoted(base.substr(0, base.rfind('/')) + "/office/" + name + ".pdf") + " -")
                .output);
        for (const std::string& text : texts) {
            EXPECT_NE(office.find(Squeezed(text)), std::string::npos)
                << name << ": LibreOffice lost '" << text << "'";
        }
        ASSERT_EQ(RunCommand("pdftoppm -png -gray -singlefile -scale-to-x " +
                             std::to_string(3 * pixels) + " -scale-to-y -1 " +
                             Quoted(base.substr(0, base.rfind('/')) + "/office/" + name + ".pdf") +
                             " " + Quoted(base + "-office"))
                      .status,
                  0);
        ExpectSamePicture(Compare(exported, LoadPng(base + "-office.png"), page, true),
                          name + " in LibreOffice");

        // Inkscape: its SVG holds every text, and its picture shows what the export shows.
        std::string svg = InkscapePicture(base + ".emf", base + "-inkscape", pixels);
        std::vector<std::string> shown = SvgTexts(svg);
        for (const std::string& text : texts) {
            bool found = std::any_of(shown.begin(), shown.end(), [&](const std::string& s) {
                return Squeezed(s).find(Squeezed(text)) != std::string::npos;
            });
            EXPECT_TRUE(found) << name << ": Inkscape lost '" << text << "'";
        }
        ExpectSamePicture(Compare(exported, LoadPng(base + "-inkscape.png"), page, false),
                          name + " in Inkscape");
    }

    // Converts the metafile to target.svg and target.png; returns the SVG.
    std::string InkscapePicture(const std::string& emf, const std::string& target, int pixels) {
        CommandResult converted =
            RunCommand("inkscape " + Quoted(emf) + " --export-type=svg,png --export-filename=" +
                       Quoted(target + ".svg") + " --export-background=white " +
                       "--export-background-opacity=1 --export-width=" + std::to_string(pixels));
        EXPECT_EQ(converted.status, 0) << converted.output;
        return ReadWholeFile(target + ".svg");
    }

    TempFolder folder;
    MessageRecorder messages;
    CComponentLibrary library;
};

// The picture comparison sees a single wire gone: the demo's first page without its longest
// wire, opened in Inkscape, does not pass for the page.
TEST_F(ReadersTest, PictureComparisonSeesALostWire) {
    CDiagram diagram{&library};
    ASSERT_TRUE(LoadDocumentFile(diagram, demo));
    CDiagram lost{&library};
    ASSERT_TRUE(LoadDocumentFile(lost, demo));
    const CPage& page = *diagram.pages.front();
    CConnection* longest = nullptr;
    double longestLength = 0;
    for (CConnection* connection : lost.pages.front()->connections) {
        CPoint from = connection->id1->GetAbsPos();
        CPoint to = connection->id2->GetAbsPos();
        double length = std::hypot(to.x - from.x, to.y - from.y);
        if (length > longestLength) {
            longest = connection;
            longestLength = length;
        }
    }
    ASSERT_NE(longest, nullptr);
    // Wires of the demo run some hundreds of units; this one is no giant.
    EXPECT_LT(longestLength, 700);
    lost.pages.front()->DeleteConnection(longest);
    ASSERT_EQ(lost.pages.front()->connections.size(), page.connections.size() - 1);

    ASSERT_TRUE(ExportPdf(diagram, folder / "export.pdf"));
    ASSERT_TRUE(ExportMetafile(*lost.pages.front(), folder / "lost.emf"));
    CRect box = page.GetPageRect();
    int pixels = 2 * box.Width() / 5;
    ASSERT_EQ(RunCommand("pdftoppm -png -gray -singlefile -f 1 -l 1 -scale-to-x " +
                         std::to_string(pixels) + " -scale-to-y -1 " +
                         Quoted(folder / "export.pdf") + " " + Quoted(folder / "export"))
                  .status,
              0);
    InkscapePicture(folder / "lost.emf", folder / "lost", pixels);
    Difference difference =
        Compare(LoadPng(folder / "export.png"), LoadPng(folder / "lost.png"), page, false);
    std::printf("without a wire of %.0f units: %d of %d cells lost\n", longestLength,
                difference.missing, difference.inked);
    EXPECT_GT(difference.missing, AllowedLoss(difference));
}

TEST_F(ReadersTest, DemoOpensWithEveryTextAndDrawing) {
    CheckDocument(demo);
}

// Texts beyond ASCII: the degree and micro signs (Latin-1), the euro sign (Windows-1252's own
// range) and a backslash, as titles and inside boxes.
TEST_F(ReadersTest, SpecialCharactersComeOutAsWritten) {
    const char* texts[] = {"50\xB0"
                           "C",
                           "2200\xB5"
                           "F (25 V)",
                           "5\x80", "a\\b"};
    std::vector<std::string> lines = {
        R"d(<Document width=1200 height=600 name="" fontname="Arial" fontsize=12 version="1.0">)d",
        R"d(<Page width=0 height=0 name="Special">)d", "<Components>"};
    for (int i = 0; i < 4; ++i) {
        int left = -540 + 280 * i;
        int pin = (i + 1) * 65536 + 1;
        lines.push_back("<Component type=\"Box\" pos=\"(" + std::to_string(left) + ",-100," +
                        std::to_string(left + 120) + ",-40)\" orientation=0 innerText=\"" +
                        texts[i] + "\" outerText=\"" + texts[(i + 1) % 4] +
                        "\" title_align=left title_side=top revertTitle=false "
                        "revertInner=false NoTitle=false in_h_align=center in_v_align=center>");
        lines.insert(lines.end(),
                     {"<ConnectionPoints>",
                      "<ConnectionPoint pos=\"(0,30)\" id=" + std::to_string(pin) +
                          " innerText=\"in\" outerText=\"\"/>",
                      "<ConnectionPoint pos=\"(120,30)\" id=" + std::to_string(pin + 1) +
                          " innerText=\"out\" "
                          "outerText=\"\"/>",
                      "</ConnectionPoints>", "</Component>"});
    }
    // Each box's output wired to the next one's input through a bend.
    lines.insert(lines.end(), {"</Components>", "<Vertices>"});
    for (int i = 0; i < 3; ++i) {
        int x = -540 + 280 * i + 200;
        lines.push_back("<Vertice pos=\"(" + std::to_string(x) +
                        ",-70)\" id=" + std::to_string(i + 1) + "/>");
        lines.push_back("<Vertice pos=\"(" + std::to_string(x) +
                        ",100)\" id=" + std::to_string(i + 11) + "/>");
    }
    lines.insert(lines.end(), {"</Vertices>", "<Connections>"});
    for (int i = 0; i < 3; ++i) {
        std::string out = std::to_string((i + 1) * 65536 + 2);
        std::string in = std::to_string((i + 2) * 65536 + 1);
        lines.push_back("<Connection id1=" + out + " id2=" + std::to_string(i + 1) + "/>");
        lines.push_back("<Connection id1=" + std::to_string(i + 1) +
                        " id2=" + std::to_string(i + 11) + "/>");
        lines.push_back("<Connection id1=" + std::to_string(i + 11) + " id2=" + in + "/>");
    }
    lines.insert(lines.end(), {"</Connections>", "</Page>", "</Document>"});
    WriteWholeFile(folder / "special.xml", DocumentText(lines));
    CheckDocument(folder / "special.xml");
}

} // namespace
