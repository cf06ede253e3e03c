/*
 * Exports diagram pages as metafiles and checks the files byte by byte and through outside
 * readers. Read32 and RecordTypes walk the written file as a chain of records, each starting with
 * a 32-bit type and a 32-bit byte size, so tests can compare record order, header fields and
 * sizes. The fixture writes document text into its temporary folder and loads it into a diagram
 * backed by its own library. The tests then call ExportMetafile or ExportMetafiles, read the
 * output back, and run printemf and the emf2svg check on it. A last test covers the export file
 * name proposed from a title.
 */
#include "emfreadercheck.h"
#include "exporttesthelpers.h"

#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "render/exportfile.h"
#include "render/metafileexport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// Builds a little-endian value from the four bytes at offset, walking from the highest byte down:
// bytes 78 56 34 12 (hex) give 0x12345678. The caller keeps offset + 3 inside the string.
uint32_t Read32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // The cast to unsigned char keeps bytes above 0x7F from sign-extending into the upper bits
        // of value.
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}

// The record types of a metafile in order; stops the test when a size field does not fit.
std::vector<uint32_t> RecordTypes(const std::string& file) {
    std::vector<uint32_t> types;
    // at advances by each record's own size, so a size of zero or one that overruns the file would
    // never end the walk or would misread; the break below ends it instead.
    for (size_t at = 0; at < file.size();) {
        uint32_t size = Read32(file, at + 4);
        // A size must cover at least its own type and size fields, be a multiple of four and end
        // inside the file; the record's offset is printed on failure.
        EXPECT_TRUE(size >= 8 && size % 4 == 0 && at + size <= file.size()) << at;
        // Only a short or overrunning size ends the walk; a size that is not a multiple of four is
        // reported but still followed.
        if (size < 8 || at + size > file.size()) {
            break;
        }
        types.push_back(Read32(file, at));
        at += size;
    }
    return types;
}

class MetafileExportTest : public testing::Test {
  protected:
    // Writes the lines as a document file in the test's folder, then loads that file into diagram.
    void Load(const std::vector<std::string>& lines) {
        WriteWholeFile(folder / "in.xml", DocumentText(lines));
        ASSERT_TRUE(LoadDocumentFile(diagram, folder / "in.xml"));
    }

    TempFolder folder;
    CComponentLibrary library;
    // Declared after library, so the library already exists when the diagram is given its address,
    // and it is destroyed after the diagram.
    CDiagram diagram{&library};
    // Gathers the messages reported during the test; tests compare them through Messages().
    MessageRecorder messages;
};

// A page of width and height 0 takes the document's 2100 by 2970 size, which shows in the header
// bounds checked below.
TEST_F(MetafileExportTest, EmptyDefaultPage) {
    Load(
        {R"d(<Document width=2100 height=2970 name="" fontname="Arial" fontsize=0 version="1.0">)d",
         R"d(<Page width=0 height=0 name="Page 1">)d", "</Page>", "</Document>"});
    ASSERT_TRUE(ExportMetafile(*diagram.pages.front(), folder / "page.emf"));
    std::string file = ReadWholeFile(folder / "page.emf");
    // Eight record sizes summing to the file length, one for each type in the next check.
    // Asserting this first keeps every fixed offset read below inside the file.
    ASSERT_EQ(file.size(), 132u + 104 + 12 + 12 + 12 + 12 + 24 + 20);
    EXPECT_EQ(RecordTypes(file), (std::vector<uint32_t>{1, 82, 37, 18, 37, 37, 43, 14}));
    EXPECT_EQ(Read32(file, 8 + 8), 2100u); // bounds
    EXPECT_EQ(Read32(file, 8 + 12), 2970u);
    EXPECT_EQ(Read32(file, 24 + 8), 56700u); // frame
    EXPECT_EQ(Read32(file, 24 + 12), 80191u);
    // Offset 48 holds the whole file size, and offset 52 holds the record count, eight here as
    // listed above.
    EXPECT_EQ(Read32(file, 48), file.size());
    EXPECT_EQ(Read32(file, 52), 8u);
    // The height is stored as a negative number, so the expected value is the unsigned bit pattern
    // of -12. Offset 144 lies 12 bytes into the record that follows the 132-byte first record.
    EXPECT_EQ(Read32(file, 132 + 12), static_cast<uint32_t>(-12)); // font size 0 drawn as 12
    // The black pen is chosen before the white page is outlined.
    EXPECT_EQ(file.substr(132 + 104 + 36), std::string("\x25\0\0\0\x0C\0\0\0\x07\0\0\x80"
                                                       "\x2B\0\0\0\x18\0\0\0\0\0\0\0\0\0\0\0"
                                                       "\x34\x08\0\0\x9A\x0B\0\0"
                                                       "\x0E\0\0\0\x14\0\0\0\0\0\0\0\x10\0\0\0"
                                                       "\x14\0\0\0",
                                                       56));
    // printemf must read the whole file without error; its output is shown only on failure.
    CommandResult print = RunCommand("printemf " + (folder / "page.emf"));
    EXPECT_EQ(print.status, 0) << print.output;
    ExpectEmf2SvgShowsTheTexts(folder / "page.emf", *diagram.pages.front());
}

TEST_F(MetafileExportTest, EveryPageToItsOwnFile) {
    Load({R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
          R"d(<Page width=0 height=0 name="">)d", "</Page>",
          R"d(<Page width=300 height=200 name="A/B">)d", "</Page>",
          R"d(<Page width=0 height=0 name="x y\z">)d", "</Page>", "</Document>"});
    // A page with no name is exported under its number, which gives Page_1.emf.
    diagram.pages.front()->name.clear();
    // folder / "" ends in a separator, so each page's file name is appended straight to the folder
    // path.
    ASSERT_TRUE(ExportMetafiles(diagram, folder / ""));
    // Separators and spaces in page names become underscores: "A/B" gives A_B and "x y\z" gives
    // x_y_z. The list is sorted and includes the loaded in.xml.
    EXPECT_EQ(folder.Files(),
              (std::vector<std::string>{"A_B.emf", "Page_1.emf", "in.xml", "x_y_z.emf"}));
    // Offset 16 is the width read at 8 + 8 in the first test, here the page's own 300.
    EXPECT_EQ(Read32(ReadWholeFile(folder / "A_B.emf"), 16), 300u);
    EXPECT_TRUE(messages.Messages().empty());
    // MetafileName takes the page's 1-based position, so the pre-increment starts the count at 1.
    int number = 0;
    for (const CPage* page : diagram.pages) {
        ExpectEmf2SvgShowsTheTexts(folder / (MetafileName(*page, ++number) + ".emf"), *page);
    }

    // A missing folder stops at the first page, naming its file.
    EXPECT_FALSE(ExportMetafiles(diagram, folder / "missing/"));
    // There is exactly one error, naming the first page's file; no later page adds a message.
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Error , cannot open " + (folder / "missing/Page_1.emf") +
                                       ": no file can be created in the folder " +
                                       (folder / "missing") + ": No such file or directory"});
}

TEST_F(MetafileExportTest, PagesOfTheSameNameEachKeepTheirFile) {
    // Two pages "A", a page whose own name is "A_2", and two unnamed pages beside "Page_2".
    Load({R"d(<Document width=2100 height=2970 name="" fontname="" fontsize=12 version="1.0">)d",
          R"d(<Page width=100 height=100 name="A">)d", "</Page>",
          R"d(<Page width=200 height=100 name="A">)d", "</Page>",
          R"d(<Page width=300 height=100 name="A_2">)d", "</Page>",
          R"d(<Page width=400 height=100 name="A">)d", "</Page>",
          R"d(<Page width=500 height=100 name="Page_6">)d", "</Page>",
          R"d(<Page width=600 height=100 name="x">)d", "</Page>", "</Document>"});
    // GetPageAt counts from zero, so this clears the name of the sixth page, "x".
    diagram.GetPageAt(5)->name.clear();
    // Pages keep their own names where they can, and duplicates take the next free suffix. The
    // second "A" cannot be A_2, which the third page owns, so it gets A_3, and the fourth gets
    // A_4. The unnamed sixth page would be Page_6 by its number, but the fifth page holds that
    // name, so it becomes Page_6_2.
    EXPECT_EQ(MetafileNames(diagram),
              (std::vector<std::string>{"A", "A_3", "A_2", "A_4", "Page_6", "Page_6_2"}));
    ASSERT_TRUE(ExportMetafiles(diagram, folder / ""));
    // Each file holds its own page: the frame's width tells them apart.
    const std::pair<const char*, uint32_t> files[] = {{"A.emf", 100},      {"A_3.emf", 200},
                                                      {"A_2.emf", 300},    {"A_4.emf", 400},
                                                      {"Page_6.emf", 500}, {"Page_6_2.emf", 600}};
    // Each file's width at offset 16 must match the page meant for it, so no two pages share or
    // swap a file.
    for (auto [name, width] : files) {
        EXPECT_EQ(Read32(ReadWholeFile(folder / name), 16), width) << name;
    }
}

TEST_F(MetafileExportTest, PageWithEverythingPassesRealReaders) {
    // A 2 by 2 image type: stride 8 is two pixels of four bytes each, so the 16 samples fill two
    // rows.
    auto image = std::make_unique<CComponentType>();
    image->name = "Logo";
    image->imageWidth = 2;
    image->imageHeight = 2;
    image->stride = 8;
    image->pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    image->dibHeader = DibHeader::ForImage(2, 2);
    // A type drawn from its drawing string, with a dot shown at its pins.
    auto drawn = std::make_unique<CComponentType>();
    drawn->name = "Drawn";
    drawn->connectionDot = 1;
    drawn->drawing = "0.3 w 0 0.5 m 0.2 0.5 l s 0.2 0 m 0.8 0.5 l 0.2 1 l 0.2 0 l F "
                     "0.5 0.5 0.6 0.5 r f 0 0 m 0 0 0.5 1 1 0 c 0.5 0.2 1 1 p s";
    // The index keeps raw pointers taken before the moves below. Moving a unique_ptr leaves the
    // object where it is, so the pointers stay valid while library owns the types.
    library.typeIndex["Logo"] = image.get();
    library.typeIndex["Drawn"] = drawn.get();
    library.types.push_back(std::move(image));
    library.types.push_back(std::move(drawn));
    std::vector<std::string> lines = {
        R"d(<Document width=2100 height=2970 name="" fontname="Arial" fontsize=12 version="1.0">)d",
        R"d(<Page width=0 height=0 name="P">)d",
        "<Components>",
        R"d(<Component type="Logo" pos="(0,0,40,20)" orientation=1 innerText="" outerText="Logo" )d"
        R"d(title_align=center title_side=top revertTitle=false revertInner=false NoTitle=false )d"
        R"d(in_h_align=center in_v_align=center>)d",
        "<ConnectionPoints>",
        "</ConnectionPoints>",
        "</Component>",
        R"d(<Component type="Drawn" pos="(100,0,160,40)" orientation=3 innerText="" )d"
        R"d(outerText="U1" title_align=left title_side=right revertTitle=true revertInner=false )d"
        R"d(NoTitle=false in_h_align=center in_v_align=center>)d",
        "<ConnectionPoints>",
        R"d(<ConnectionPoint pos="(0,20)" id=65537 innerText="in" outerText="1"/>)d",
        "</ConnectionPoints>",
        "</Component>",
        "</Components>",
        "<Vertices>"};
    // The wiring comes last in the file.
    for (int i = 1; i <= 60; ++i) {
        // Vertex i sits at x = -10 * i, so the 60 vertices run from -10 to -600 along y = 20.
        lines.push_back("<Vertice pos=\"(" + std::to_string(-10 * i) +
                        ",20)\" id=" + std::to_string(i) + "/>");
    }
    lines.push_back("</Vertices>");
    lines.push_back("<Connections>");
    // The Drawn component's pin 65537 joins vertex 1, and the loop below chains each vertex to the
    // next, giving 59 more links.
    lines.push_back("<Connection id1=65537 id2=1/>");
    for (int i = 1; i < 60; ++i) {
        lines.push_back("<Connection id1=" + std::to_string(i) + " id2=" + std::to_string(i + 1) +
                        "/>");
    }
    // A sparse page whose last drawing is a text, holding characters beyond ASCII, an empty
    // inner text and an empty title.
    lines.insert(lines.end(),
                 {"</Connections>", "</Page>", R"d(<Page width=600 height=400 name="Sparse">)d",
                  "<Components>",
                  R"d(<Component type="Logo" pos="(0,0,40,20)" orientation=0 innerText="" )d"
                  R"d(outerText="" title_align=center title_side=top revertTitle=false )d"
                  R"d(revertInner=false NoTitle=false in_h_align=center in_v_align=center>)d",
                  "<ConnectionPoints>", "</ConnectionPoints>", "</Component>",
                  R"d(<Component type="Drawn" pos="(100,0,160,40)" orientation=0 innerText="" )d"
                  "outerText=\"2200\xB5"
                  "F 50\xB0"
                  "C 5\x80 \x93"
                  "a\\b\x94 & <x>\" "
                  R"d(title_align=left title_side=bottom revertTitle=false revertInner=false )d"
                  R"d(NoTitle=false in_h_align=center in_v_align=center>)d",
                  "<ConnectionPoints>", "</ConnectionPoints>", "</Component>", "</Components>",
                  "</Page>", "</Document>"});
    Load(lines);
    ASSERT_TRUE(ExportMetafiles(diagram, folder / ""));
    std::string path = folder / "P.emf";
    std::string file = ReadWholeFile(path);
    // The walk also checks every record size, and its count must equal the header's record count
    // at offset 52.
    std::vector<uint32_t> types = RecordTypes(file);
    EXPECT_EQ(Read32(file, 48), file.size());
    EXPECT_EQ(Read32(file, 52), types.size());
    // The image: turned by a world transform, copied with its 40-byte header and samples.
    size_t blt = file.find(std::string("\x4C\0\0\0\x9C\0\0\0", 8));
    ASSERT_NE(blt, std::string::npos);
    // Offset 100 of the record holds the size of the header that follows, which must be 40.
    EXPECT_EQ(Read32(file, blt + 100), 40u); // the header follows the fixed part
    // The samples start after the 100-byte fixed part and the 40-byte header, and must match the
    // pixels given above byte for byte.
    EXPECT_EQ(file.substr(blt + 140, 16),
              std::string("\xFF\0\0\xFF\xFF\xFF\0\0\0\0\xFF\0\xFF\0\0\0", 16));

    CommandResult print = RunCommand("printemf " + path);
    EXPECT_EQ(print.status, 0) << print.output;
    // The helper returns the SVG text, which is searched here for the drawn image.
    std::string picture = ExpectEmf2SvgShowsTheTexts(path, *diagram.pages.front());
    EXPECT_NE(picture.find("<image"), std::string::npos);
    ASSERT_EQ(diagram.pages.size(), 2u);
    ASSERT_EQ(diagram.pages.back()->components.size(), 2u);
    // The title read back must equal the written text up to its closing quote, bytes beyond ASCII
    // included.
    EXPECT_EQ(diagram.pages.back()->components.back()->outerText, "2200\xB5"
                                                                  "F 50\xB0"
                                                                  "C 5\x80 \x93"
                                                                  "a\\b\x94 & <x>");
    // The second page ends with a text drawing and holds empty texts; the same reader check
    // applies to it.
    ExpectEmf2SvgShowsTheTexts(folder / "Sparse.emf", *diagram.pages.back());
}

TEST(ExportName, CutsTheTitleBeforeItsFirstSeparatorAndLastDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"my file.xml", "my.pdf"},
        {"a;b", "a.pdf"},
        {"v1.2.xml", "v1.2.pdf"},
        {"x#y.z", "x.pdf"},
        {"dir/name.xml", "dir.pdf"},
        {"plain", "plain.pdf"},
        {"", ".pdf"},
        {".xml", ".pdf"},
    };
    // The title is cut at its first space, ';', '#' or '/', then at its last dot, and the
    // extension is appended. So "v1.2.xml" keeps "v1.2", and ".xml" leaves only ".pdf".
    for (const auto& [title, proposed] : cases) {
        EXPECT_EQ(ProposeExportName(title, ".pdf"), proposed) << title;
    }
    EXPECT_EQ(ProposeExportName("Untitled", ".emf"), "Untitled.emf");
}

} // namespace
