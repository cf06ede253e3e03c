/*
 * Checks how documents and libraries are saved and opened through CSafeFile. A save writes a
 * temporary file, then replaces the target by name, following links to their final target and
 * keeping its mode, owner and group, and refusing any target that is not a regular file, with a
 * reason in the message. Leftover temporaries of writers that died are removed by the next write,
 * and reading a FIFO or a folder is refused without blocking. The fixture gives each test a fresh
 * folder, a diagram with one page marked modified, and a message recorder. RunBounded runs in a
 * child process anything that may block or kill its process.
 */
#include "cli/clirun.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/testlibrary.h"
#include "persist/componentlibrary.h"
#include "persist/documentfile.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const kDocument =
    "<Document width=2100 height=2970 name=\"\" fontname=\"\" fontsize=12 version=\"1.0\">\r\n"
    "<Page width=0 height=0 name=\"Page 1\">\r\n"
    "</Page>\r\n"
    "</Document>\r\n";

// Runs body in a child process and gives its exit status, or -1 when it did not end within the
// bound (it is killed then): a read that blocks fails the test instead of hanging it.
int RunBounded(const std::function<int()>& body, int seconds = 20) {
    // The child leaves through std::_Exit, so it runs no atexit handlers or static destructors of
    // the test process it was copied from, and its exit code is the body's result.
    pid_t child = ::fork();
    if (child == 0) {
        std::_Exit(body());
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    // Polls every 10 ms with WNOHANG. After the deadline the child is killed and reaped, so no
    // zombie is left, and -1 is returned.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child ended by a signal gives 128 plus the signal's number, in the manner of shells; a
    // child killed by SIGKILL (9), for example, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class SafeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(testing::TempDir()) /
                 ("orv_safefile_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removing first clears anything left by an earlier run under the same test name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        diagram.AddPage("Page 1");
        // The diagram is modified before each test, so a refused save can be shown to have left it
        // modified.
        diagram.SetModified();
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The names in a folder, sorted.
    static std::vector<std::string> Names(const fs::path& where) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted, so comparisons do not depend on the order in which the directory lists its
        // entries.
        std::sort(names.begin(), names.end());
        return names;
    }
    static int Temporaries(const fs::path& where) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(where)) {
            // Counts the names that CSafeFile itself takes for its temporaries.
            count += CSafeFile::IsTemporaryName(entry.path().filename().c_str()) ? 1 : 0;
        }
        return count;
    }

    fs::path folder;
    std::unique_ptr<CComponentLibrary> library = MakeTestLibrary();
    // Initialised after library because it is declared after it, so library.get() is already valid
    // here.
    CDiagram diagram{library.get()};
    MessageRecorder messages;
};

TEST_F(SafeFileTest, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(folder / "real");
    fs::create_directories(folder / "links");
    Write(Path("real/doc.xml"), "old");
    ::chmod(Path("real/doc.xml").c_str(), 0604);
    // A relative link, through a second link: both are followed.
    fs::create_symlink("../real/doc.xml", folder / "links/first.xml");
    fs::create_symlink("first.xml", folder / "links/doc.xml");
    // The message is only streamed when the save fails, so it is read only when a message exists.
    ASSERT_TRUE(SaveDocumentFile(diagram, Path("links/doc.xml"))) << messages.Messages()[0];
    EXPECT_TRUE(fs::is_symlink(folder / "links/doc.xml"));
    EXPECT_TRUE(fs::is_symlink(folder / "links/first.xml"));
    EXPECT_EQ(ReadWholeFile(Path("real/doc.xml")).substr(0, 9), "<Document");
    // The mode is read through the links, so it is the real file's 0604 that the replacement had
    // to keep.
    EXPECT_EQ(fs::status(folder / "real/doc.xml").permissions(),
              fs::perms(0604)); // the final target's mode, not the link's
    // real holds only doc.xml afterwards, so no temporary was left behind by the replacement.
    EXPECT_EQ(Names(folder / "real"), std::vector<std::string>{"doc.xml"});
    EXPECT_EQ(Names(folder / "links"), (std::vector<std::string>{"doc.xml", "first.xml"}));

    // A dangling link creates its target; the link stays.
    fs::create_symlink(Path("real/new.xml"), folder / "links/dangling.xml");
    // The link points at an absolute path that does not exist yet; the save creates the file there
    // and leaves the link in place.
    ASSERT_TRUE(SaveDocumentFile(diagram, Path("links/dangling.xml")));
    EXPECT_TRUE(fs::is_symlink(folder / "links/dangling.xml"));
    EXPECT_EQ(ReadWholeFile(Path("real/new.xml")).substr(0, 9), "<Document");

    // A loop of links is refused with the system's reason.
    fs::create_symlink("loop2", folder / "links/loop1");
    fs::create_symlink("loop1", folder / "links/loop2");
    messages.Clear();
    EXPECT_FALSE(SaveDocumentFile(diagram, Path("links/loop1")));
    // The reason is the system's ELOOP text, added after the path.
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Unable to save " + Path("links/loop1") +
                                       ": Too many levels of symbolic links"});
}

TEST_F(SafeFileTest, TargetsThatAreNotRegularFilesAreRefusedUntouched) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_directories(folder / "dir");
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = Path("sock");
    // The socket path must fit into sun_path together with its terminating zero, or bind could not
    // take it.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(Path("fifo"), folder / "link-to-fifo");
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"fifo", "a FIFO"}, {"dir", "a folder"}, {"sock", "a socket"}, {"link-to-fifo", "a FIFO"}};
    std::vector<std::string> before = Names(folder);
    for (const auto& target : cases) {
        messages.Clear();
        EXPECT_FALSE(SaveDocumentFile(diagram, Path(target.name)));
        EXPECT_EQ(messages.Messages(),
                  std::vector<std::string>{"Unable to save " + Path(target.name) + ": it is " +
                                           target.kind + ", not a regular file"});
        EXPECT_TRUE(diagram.IsModified());
    }
    // The folder listing is unchanged, so no temporary was created for a refused target.
    EXPECT_EQ(Names(folder), before);
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
    EXPECT_TRUE(fs::is_empty(folder / "dir"));
    ::close(sock);

    // A device node is refused the same way (/dev/null stays what it is).
    CSafeFile device("/dev/null");
    // CSafeFile is used directly here, so only Create and Reason are checked, and /dev/null itself
    // is left as it was.
    EXPECT_FALSE(device.Create());
    EXPECT_EQ(device.Reason(), "it is a character device, not a regular file");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SafeFileTest, ReplacementKeepsModeOwnerAndGroup) {
    std::string target = Path("doc.xml");
    Write(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);
    bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
        // As root, chown clears the set-group-id bit, so the mode is set again before the save.
        ASSERT_EQ(::chmod(target.c_str(), 02640), 0); // chown cleared the set-group-id bit
    }
    ASSERT_TRUE(SaveDocumentFile(diagram, target));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Masking with 07777 keeps the permission bits together with the set-user-id, set-group-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    if (!root) {
        // The mode check has already run; only the owner and group checks are skipped for a user
        // who is not root.
        GTEST_SKIP() << "owner and group can only be checked as root";
    }
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
}

TEST_F(SafeFileTest, AHardLinkedTargetIsReplacedByName) {
    std::string target = Path("doc.xml");
    Write(target, "old");
    fs::create_hard_link(target, folder / "other-name.xml");
    ASSERT_TRUE(SaveDocumentFile(diagram, target));
    // The saved name has the new contents; the other name keeps the old file, as any rename
    // leaves it.
    EXPECT_EQ(ReadWholeFile(target).substr(0, 9), "<Document");
    EXPECT_EQ(ReadWholeFile(Path("other-name.xml")), "old");
    // The count of 1 shows that doc.xml now names a new file and other-name.xml alone holds the
    // old one.
    EXPECT_EQ(fs::hard_link_count(folder / "other-name.xml"), 1u);
}

TEST_F(SafeFileTest, AnyLegalNameCanBeWrittenAndTooLongOnesSayWhy) {
    std::string longest(255, 'n');
    // 255 bytes is the usual limit for one name; the folder then holds only that name, so no
    // temporary remains.
    ASSERT_TRUE(SaveDocumentFile(diagram, Path(longest))) << messages.Messages()[0];
    EXPECT_EQ(Names(folder), std::vector<std::string>{longest});
    messages.Clear();
    // One byte more is refused with the system's reason, not with a message about the folder.
    EXPECT_FALSE(SaveDocumentFile(diagram, Path(longest + "n")));
    EXPECT_EQ(
        messages.Messages(),
        std::vector<std::string>{"Unable to save " + Path(longest + "n") + ": File name too long"});
}

TEST_F(SafeFileTest, AFolderThatTakesNoNewFileIsNamedAsTheCause) {
    fs::create_directories(folder / "closed");
    Write(Path("closed/doc.xml"), "old");
    ::chmod((folder / "closed").c_str(), 0555);
    // As root the folder's mode does not stop anything; a missing folder then shows the rule.
    std::string target = ::geteuid() == 0 ? Path("missing/doc.xml") : Path("closed/doc.xml");
    std::string where = ::geteuid() == 0 ? Path("missing") : Path("closed");
    // Root ignores the folder's mode, so for root the missing folder takes its place and the
    // reason changes to match.
    std::string why = ::geteuid() == 0 ? "No such file or directory" : "Permission denied";
    EXPECT_FALSE(SaveDocumentFile(diagram, target));
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>{"Unable to save " + target +
                                       ": no file can be created in the folder " + where + ": " +
                                       why});
    ::chmod((folder / "closed").c_str(), 0755);
    EXPECT_EQ(ReadWholeFile(Path("closed/doc.xml")), "old");
}

TEST_F(SafeFileTest, LeftoversOfEndedWritersAreRemovedByTheNextWrite) {
    std::string target = Path("doc.xml");
    // A writer killed outright leaves its temporary, named with its process id.
    int status = RunBounded([&]() {
        CSafeFile file(target);
        // Create makes the temporary, and the 7 bytes written make sure it is left non-empty when
        // SIGKILL ends the child, which runs no handler.
        if (!file.Create() || ::write(file.Handle(), "partial", 7) != 7) {
            return 1;
        }
        ::raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(status, 128 + SIGKILL);
    ASSERT_EQ(Temporaries(folder), 1);
    // One of a process that still runs (this one's parent) is not touched.
    std::string live = Path(".orv-" + std::to_string(::getppid()) + "-0.tmp");
    Write(live, "busy");
    // Nor is anything that only looks similar.
    Write(Path(".orv-12x-0.tmp"), "mine");

    // This save removes the dead child's temporary and leaves the live one and the look-alike
    // name.
    ASSERT_TRUE(SaveDocumentFile(diagram, target));
    // Names come sorted; where the parent's id sorts against "12x" depends on its digits.
    std::vector<std::string> kept{".orv-12x-0.tmp",
                                  ".orv-" + std::to_string(::getppid()) + "-0.tmp", "doc.xml"};
    // Names sorts its list, so the expected list must be sorted the same way.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder), kept);

    // A writer ended by a signal it can handle removes its own temporary on the way out.
    status = RunBounded([&]() {
        // Installing the handlers before Create lets SIGTERM remove the temporary as the child
        // ends.
        CSafeFile::RemoveTemporariesOnSignals();
        CSafeFile file(Path("other.xml"));
        if (!file.Create()) {
            return 1;
        }
        ::raise(SIGTERM);
        return 2;
    });
    EXPECT_EQ(status, 128 + SIGTERM);
    // Only the temporary named after a live process is left, and other.xml was never created
    // because the child never got to replacing it.
    EXPECT_EQ(Temporaries(folder), 1); // the live writer's, which was there before
    EXPECT_FALSE(fs::exists(Path("other.xml")));
}

TEST_F(SafeFileTest, TemporaryNamesAreRecognisedExactly) {
    const struct {
        const char* name;
        bool temporary;
        pid_t pid;
    } cases[] = {{".orv-123-0.tmp", true, 123}, {".orv-1-4294967295.tmp", true, 1},
                 {".orv-123-0.tmpx", false, 0}, {".orv--0.tmp", false, 0},
                 {".orv-0-0.tmp", false, 0},    {".orv-123.tmp", false, 0},
                 {"orv-123-0.tmp", false, 0},   {".orv-99999999999-0.tmp", false, 0},
                 {"doc.xml.AbC123", false, 0}};
    for (const auto& test : cases) {
        pid_t pid = 0;
        EXPECT_EQ(CSafeFile::IsTemporaryName(test.name, &pid), test.temporary) << test.name;
        EXPECT_EQ(pid, test.pid) << test.name;
    }
}

TEST_F(SafeFileTest, OnlyRegularFilesAreReadAndAFifoNeverBlocks) {
    ASSERT_EQ(::mkfifo(Path("fifo.xml").c_str(), 0600), 0);
    fs::create_directories(folder / "dir.xml");
    // Each in a child with a time bound: a reader that waits for a writer fails the test.
    for (const char* name : {"fifo.xml", "dir.xml"}) {
        std::string path = Path(name);
        // Opening a FIFO for reading with no writer can wait forever, so each load runs in a child
        // with the time bound; exit code 0 means the load failed cleanly with exactly one message.
        int status = RunBounded([&]() {
            MessageRecorder recorder;
            CDiagram loaded(library.get());
            bool refused =
                !LoadDocumentFile(loaded, path) && loaded.pages.empty() &&
                recorder.Messages().size() == 1 &&
                recorder.Messages()[0].rfind("Unable to open " + path + ": it is a ", 0) == 0;
            return refused ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << name;
    }
    CliRun xml = RunCli("xml '" + Path("fifo.xml") + "'");
    // The command-line tool reports the same refusal on its error stream and exits with status 2.
    EXPECT_EQ(xml.status, 2);
    EXPECT_EQ(xml.err,
              "Unable to open " + Path("fifo.xml") + ": it is a FIFO, not a regular file\n");

    // The library itself, and an image that the library names.
    int status = RunBounded([&]() {
        MessageRecorder recorder;
        CComponentLibrary fromFifo;
        // A component library read from a FIFO is refused in the same way, with one message.
        return !fromFifo.Load(Path("fifo.xml")) &&
                       recorder.Messages() ==
                           std::vector<std::string>{"Unable to open " + Path("fifo.xml") +
                                                    ": it is a FIFO, not a regular file"}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(::mkfifo(Path("image.bmp").c_str(), 0600), 0);
    Write(Path("fifo.lib"),
          "<Library>\r\n<Type name=\"Pic\" image=\"image.bmp\"/>\r\n</Library>\r\n");
    // A library whose image is a FIFO still loads and keeps its type; only the image fails, with
    // one message and without blocking.
    status = RunBounded([&]() {
        MessageRecorder recorder;
        CComponentLibrary withImage;
        return withImage.Load(Path("fifo.lib")) && withImage.FindType("Pic") != nullptr &&
                       recorder.Messages() ==
                           std::vector<std::string>{"loading of image " + Path("image.bmp") +
                                                    " failed"}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
