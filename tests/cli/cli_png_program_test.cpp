// orv-cli leaves its PNG export to orv-cli-png, so that no other command loads Qt.
#include "cli/clirun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The build and source trees come from compile definitions.
const std::string build = ORV_BUILD_DIR;
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

TEST(CliPngProgram, OnlyThePngProgramLoadsQt) {
    std::string lean = RunShell("ldd " + build + "/orv-cli");
    std::string png = RunShell("ldd " + build + "/orv-cli-png");
    // Without libc in the list, ldd found nothing, and the missing libQt below would prove
    // nothing.
    ASSERT_NE(lean.find("libc.so"), std::string::npos) << lean;
    EXPECT_EQ(lean.find("libQt"), std::string::npos) << lean;
    EXPECT_NE(png.find("libQt6Gui"), std::string::npos) << png;
}

TEST(CliPngProgram, ExportPngRunsThePngProgram) {
    std::string out = testing::TempDir() + "cli_png_program.png";
    fs::remove(out);
    CliRun run = RunCli("export-png " + demo + " --page 1 " + out);
    EXPECT_EQ(run.status, 0) << run.err;
    // The eight-byte PNG signature shows that a real image was written.
    EXPECT_EQ(ReadWholeFile(out).substr(0, 8), "\x89PNG\r\n\x1a\n");
    fs::remove(out);
}

// orv-cli is copied alone into a bin folder, so the helper it seeks at
// bin/../libexec/orv/orv-cli-png is absent. The run must exit 2, write no image, and print the
// full path with the system's reason. stderr goes to a file because RunShell captures only stdout.
TEST(CliPngProgram, AMissingPngProgramIsNamedWithTheReason) {
    fs::path alone = fs::path(testing::TempDir()) / "orv_cli_alone";
    fs::remove_all(alone);
    fs::create_directories(alone / "bin");
    fs::copy_file(build + "/orv-cli", alone / "bin" / "orv-cli");
    std::string out = (alone / "page.png").string();
    std::string err = (alone / "err.txt").string();
    int status = -1;
    RunShell((alone / "bin" / "orv-cli").string() + " export-png " + demo + " --page 1 " + out +
                 " 2>" + err,
             &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(ReadWholeFile(err), "orv-cli export-png: cannot run " + (alone / "bin").string() +
                                      "/../libexec/orv/orv-cli-png: No such file or directory\n");
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(alone);
}

} // namespace
