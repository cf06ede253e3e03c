/*
 * Tests of loading and saving document files on disk and of the resave and info command-line
 * commands. Each test gets its own folder under the test temp directory, named after the test,
 * emptied in SetUp and removed in TearDown, so FilesInFolder counts only what the test and the
 * code under test created. Saves are expected to replace the target while keeping its permission
 * bits, to leave no extra file, to clear the modified flag, and, when they fail, to leave the old
 * file and the flag as they were.
 */
#include "cli/clirun.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/testlibrary.h"
#include "persist/documentfile.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A complete one-page document in exactly the writer's output form, so loading it and saving it
// must give back the same bytes.
const char* const kDocument =
    "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 version=\"1.0\">\r\n"
    "<Page width=0 height=0 name=\"Page 1\">\r\n"
    "<Components>\r\n"
    "<Component type=\"R\" pos=\"(100,100,250,200)\" orientation=0 innerText=\"\" "
    "outerText=\"R1\" title_align=center title_side=top revertTitle=false revertInner=false "
    "NoTitle=false in_h_align=center in_v_align=center>\r\n"
    "<ConnectionPoints>\r\n"
    "<ConnectionPoint pos=\"(0,50)\" id=65537 innerText=\"\" outerText=\"\"/>\r\n"
    "</ConnectionPoints>\r\n"
    "</Component>\r\n"
    "</Components>\r\n"
    "<Vertices>\r\n"
    "<Vertice pos=\"(40,150)\" id=1/>\r\n"
    "</Vertices>\r\n"
    "<Connections>\r\n"
    "<Connection id1=65537 id2=1/>\r\n"
    "</Connections>\r\n"
    "</Page>\r\n"
    "</Document>\r\n";

class DocumentFileTest : public ::testing::Test {
  protected:
    // Removing the folder first clears anything left by an earlier run that never reached
    // TearDown.
    void SetUp() override {
        folder = fs::path(testing::TempDir()) /
                 ("orv_documentfile_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    // Binary mode writes "\r\n" unchanged on every platform.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    size_t FilesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    fs::path folder;
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    CDiagram diagram{library.get()};
    MessageRecorder messages;
};

TEST_F(DocumentFileTest, SaveReplacesTheFileAndKeepsItsMode) {
    std::string target = Path("doc.xml");
    Write(target, "old contents");
    ::chmod(target.c_str(), 0640);
    Write(Path("in.xml"), kDocument);
    ASSERT_TRUE(LoadDocumentFile(diagram, Path("in.xml")))
        << (messages.Messages().empty() ? "" : messages.Messages()[0]);
    // Marks the diagram modified, so the check that a successful save clears the flag means
    // something.
    diagram.SetModified();
    ASSERT_TRUE(SaveDocumentFile(diagram, target));
    EXPECT_EQ(ReadWholeFile(target), kDocument);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The two files are doc.xml and in.xml.
    EXPECT_EQ(FilesInFolder(), 2u); // no temporary file is left behind
    EXPECT_FALSE(diagram.IsModified());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DocumentFileTest, AFailedSaveLeavesTheTargetAndReportsWhy) {
    std::string missing = Path("no/such/folder/doc.xml");
    diagram.SetModified();
    // The folder does not exist, so no file can be created in it.
    EXPECT_FALSE(SaveDocumentFile(diagram, missing));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0], "Unable to save " + missing +
                                          ": no file can be created in the folder " +
                                          Path("no/such/folder") + ": No such file or directory");
    // A failed save keeps the modified flag set.
    EXPECT_TRUE(diagram.IsModified());

    // A page beyond what the file can number fails part-way: the old file stays as it was.
    std::string target = Path("doc.xml");
    Write(target, "old contents");
    CPage& page = *diagram.pages.front();
    // <= gives kMaxComponentsPerPage + 1 components, one more than a page may hold.
    for (int i = 0; i <= kMaxComponentsPerPage; ++i) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        component->SetType(library->FindType("R"));
    }
    messages.Clear();
    EXPECT_FALSE(SaveDocumentFile(diagram, target));
    EXPECT_EQ(ReadWholeFile(target), "old contents");
    // Only doc.xml remains, so nothing written part-way was left behind.
    EXPECT_EQ(FilesInFolder(), 1u);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].find("Unable to save " + target + ": page \"Page 1\" holds"),
              std::string::npos);
}

TEST_F(DocumentFileTest, LoadReportsAMissingFileAndLeavesNoPage) {
    // The diagram starts with a page, so an empty list shows that the failed load removed it.
    EXPECT_FALSE(LoadDocumentFile(diagram, Path("absent.xml")));
    EXPECT_TRUE(diagram.pages.empty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0],
              "Unable to open " + Path("absent.xml") + ": No such file or directory");
}

// Adds a library file with the single type R that the commands load.
class ResaveCommandTest : public DocumentFileTest {
  protected:
    void SetUp() override {
        DocumentFileTest::SetUp();
        Write(Path("test.lib"), "<Library>\r\n<Type name=\"R\"/>\r\n</Library>\r\n");
    }
    // Puts the library option before the file arguments.
    CliRun Run(const std::string& command, const std::string& files) {
        return RunCli(command + " --library '" + Path("test.lib") + "' " + files);
    }
};

TEST_F(ResaveCommandTest, ResaveWritesTheDocumentBack) {
    Write(Path("in.xml"), kDocument);
    CliRun run = Run("resave", "'" + Path("in.xml") + "' '" + Path("out.xml") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(Path("out.xml")), kDocument);

    CliRun info = Run("info", "'" + Path("in.xml") + "'");
    EXPECT_EQ(info.status, 0) << info.err;
    // The page's 0x0 size is reported as the document's 2100x2970.
    EXPECT_EQ(info.out, "document \"\" size 2100x2970 font \"\" 12 version \"1.0\" pages 1\n"
                        "page 1 \"Page 1\" size 2100x2970 components 1 pins 1 vertices 1 "
                        "connections 1\n");
}

TEST_F(ResaveCommandTest, ABadDocumentExitsWith2AndCreatesNothing) {
    std::string bad = kDocument;
    // 8 is the length of type="R"; the replacement names a type the library lacks.
    bad.replace(bad.find("type=\"R\""), 8, "type=\"Q\"");
    Write(Path("in.xml"), bad);
    CliRun run = Run("resave", "'" + Path("in.xml") + "' '" + Path("out.xml") + "'");
    // A document the reader refuses ends the command with status 2, and no output file is created.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the type \"Q\" is not in the library"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("out.xml")));
    EXPECT_EQ(Run("info", "'" + Path("in.xml") + "'").status, 2);
    // resave with only one file argument ends with status 64.
    EXPECT_EQ(Run("resave", "'" + Path("in.xml") + "'").status, 64);
}

} // namespace
