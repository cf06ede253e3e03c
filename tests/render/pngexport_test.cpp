/*
 * Runs the built command-line tool as a subprocess to check its PNG export. Pictures must come out
 * at the asked resolution and match a pdftoppm rasterisation of the tool's own PDF export of the
 * same page. Naming, argument checks and error exits must follow the other page exports.
 */
#include "exporttesthelpers.h"
#include "picturecompare.h"

#include <gtest/gtest.h>

namespace {

const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// The command picks the offscreen platform itself: no display and a platform that would need
// one do not stop it.
const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ";

TEST(PngExportCommand, DrawsThePageAtTheAskedSizeAsThePdfShowsIt) {
    TempFolder folder;
    CommandResult made = RunCommand(noDisplay + cli + " export-png --dpi 144 " + demo +
                                    " --page 1 " + (folder / "page.png"));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(made.output, "");
    GrayPicture png = LoadGrayPicture(folder / "page.png");
    // 1000 x 700 points at 144 dpi.
    ASSERT_EQ(png.width, 2000);
    ASSERT_EQ(png.height, 1400);
    EXPECT_EQ(png.pixels.front(), 255); // white ground

    ASSERT_EQ(RunCommand(cli + " export-pdf " + demo + " " + (folder / "demo.pdf")).status, 0);
    // pdftoppm scales to the same 2000 by 1400 pixels, so the two pictures compare pixel for
    // pixel; it names its page "pdf-1.png".
    ASSERT_EQ(RunCommand("pdftoppm -f 1 -l 1 -scale-to-x 2000 -scale-to-y 1400 -png " +
                         (folder / "demo.pdf") + " " + (folder / "pdf"))
                  .status,
              0);
    GrayPicture pdf = LoadGrayPicture(folder / "pdf-1.png");
    // The matching page must stay below 60 and the other page must pass it, so the comparison
    // tells pages apart.
    EXPECT_LT(LargestMissingInk(pdf, png, 3, 40), 60);
    // A picture of the other page is not that picture.
    ASSERT_EQ(
        RunCommand(cli + " export-png --dpi 144 " + demo + " --page 2 " + (folder / "other.png"))
            .status,
        0);
    EXPECT_GT(LargestMissingInk(pdf, LoadGrayPicture(folder / "other.png"), 3, 40), 60);
}

TEST(PngExportCommand, NamesAndRefusesAsTheOtherPageExports) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "all");
    CommandResult all = RunCommand(cli + " export-png " + demo + " --all " + (folder / "all"));
    ASSERT_EQ(all.status, 0) << all.output;
    // 150 dpi unless told: 1000 x 700 points make 2084 x 1459 pixels.
    GrayPicture first = LoadGrayPicture(folder / "all/Amplifier.png");
    // 1000 × 150 / 72 is 2083.3 and 700 × 150 / 72 is 1458.3; both are rounded up.
    EXPECT_EQ(first.width, 2084);
    EXPECT_EQ(first.height, 1459);
    EXPECT_TRUE(std::filesystem::exists(folder / "all/Block_diagram.png"));

    // Zero, non-numbers, a value above 2400 and a number with trailing letters are all refused
    // with usage status 64.
    for (const char* dpi : {"0", "abc", "5000", "nan", "72x"}) {
        CommandResult wrong = RunCommand(cli + " export-png --dpi " + dpi + " " + demo +
                                         " --page 1 " + (folder / "x.png"));
        EXPECT_EQ(wrong.status, 64) << dpi;
        EXPECT_NE(wrong.output.find("--dpi takes a resolution from 1 to 2400"), std::string::npos)
            << wrong.output;
    }
    EXPECT_EQ(RunCommand(cli + " export-png " + demo).status, 64);
    CommandResult missing = RunCommand(cli + " export-png " + demo + " --all " + (folder / "no"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("Error , cannot open " + (folder / "no/Amplifier.png") +
                                  ": no file can be created in the folder "),
              std::string::npos)
        << missing.output;
    // None of the refused or failed runs left a file, and the folder export wrote only inside
    // "all".
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"all"}));
}

} // namespace
