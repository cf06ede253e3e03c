/*
 * Checks the byte streams the persistence code reads from and writes to: memory input and string
 * input, growable memory output, and file output and input over raw descriptors. The file tests
 * also cover writing behind on a worker thread. Output writes return 1 on success and 0 on
 * failure. A file stream keeps its first error, reported through Failed() and LastError(), and
 * turns down later writes. Failures can show at a Write or only at Flush, because short writes are
 * only gathered until then.
 */
#include "persist/streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

TEST(Streams, MemoryInputDeliversTheRemainderThenZero) {
    const char bytes[] = "abcdef";
    // Six is the string's length without its terminating zero, so the final NUL is never handed
    // out.
    CMemoryInputStream memory(bytes, 6);
    char buffer[16];
    EXPECT_EQ(memory.Read(buffer, 4), 4);
    // Asking for more than remains returns only what is left: here the last two bytes after the
    // first four.
    EXPECT_EQ(memory.Read(buffer, 10), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(memory.Read(buffer, 10), 0);

    // A stream of zero length, like an empty string, reports zero on its first read rather than an
    // error.
    CMemoryInputStream empty(bytes, 0);
    EXPECT_EQ(empty.Read(buffer, 10), 0);
    CStringInputStream emptyText("");
    EXPECT_EQ(emptyText.Read(buffer, 10), 0);

    std::string original = "xyz";
    CStringInputStream text(original);
    original = "changed"; // the stream keeps its own copy
    EXPECT_EQ(text.Read(buffer, 10), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
}

TEST(Streams, MemoryOutputGrowsByDoublingAndResetKeepsCapacity) {
    struct GrowthCase {
        size_t written;
        size_t capacity;
    };
    // Capacity starts at 1024 and doubles until the write fits: 1 and 1024 bytes fit in 1024, 1025
    // needs 2048, and 3000 goes 1024, 2048, 4096.
    for (GrowthCase c : {GrowthCase{1, 1024}, GrowthCase{1024, 1024}, GrowthCase{1025, 2048},
                         GrowthCase{3000, 4096}}) {
        CMemoryOutputStream out;
        EXPECT_EQ(out.GetCapacity(), 0u);
        std::string bytes(c.written, 'b');
        EXPECT_EQ(out.Write(bytes.data(), bytes.size()), 1);
        EXPECT_EQ(out.GetCapacity(), c.capacity) << c.written;
        EXPECT_EQ(std::string(out.GetData(), out.GetLength()), bytes);
        // Reset empties the stream but keeps its buffer, so the capacity stays as it was.
        out.Reset();
        EXPECT_EQ(out.GetLength(), 0u);
        EXPECT_EQ(out.GetCapacity(), c.capacity);
    }
}

TEST(Streams, LinesAndFormattedTextAreNeverCut) {
    CMemoryOutputStream out;
    // WriteLine ends a line with CR LF, so even an empty line gives two bytes.
    out.WriteLine("");
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "\r\n");
    out.Reset();
    std::string longText(5000, 'q');
    // The 5000-character argument checks that formatted output is not cut to some fixed buffer
    // size.
    EXPECT_EQ(out.Printf("<%s id=%d/>", longText.c_str(), 42), 1);
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "<" + longText + " id=42/>");
    out.Reset();
    out.WriteString("a");
    out.WriteLine("b");
    EXPECT_EQ(std::string(out.GetData(), out.GetLength()), "ab\r\n");
}

TEST(Streams, FileOutputCountsBytesAndReportsFailedWrites) {
    char path[] = "/tmp/orv-streams-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    {
        CFileOutputStream out(fd);
        std::string big(100000, 'z');
        out.WriteLine("first");
        out.Write(big.data(), big.size());
        out.Printf("%d", 123);
        // Counted bytes: 5 for "first" plus 2 for CR LF, then the 100000-byte block, then 3 for
        // "123".
        EXPECT_EQ(out.bytesWritten, static_cast<int64_t>(7 + big.size() + 3));
        EXPECT_EQ(out.Flush(), 1);
        EXPECT_FALSE(out.Failed());
    }
    // The descriptor's end offset shows that the counted bytes really reached the file once the
    // stream went out of scope.
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 7 + 100000 + 3);
    close(fd);

    // Reading it back through the file input stream.
    fd = open(path, O_RDONLY);
    CFileInputStream in(fd);
    char buffer[8];
    EXPECT_EQ(in.Read(buffer, 7), 7);
    EXPECT_EQ(std::string(buffer, 7), "first\r\n");
    close(fd);
    unlink(path);

    // On Linux, every write to /dev/full fails with ENOSPC, which gives a file that refuses all
    // data.
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    CFileOutputStream failing(full);
    std::string chunk(70000, 'x');
    // A 70000-byte write reaches the device within the call, so it fails at once, unlike the short
    // line further down.
    EXPECT_EQ(failing.Write(chunk.data(), chunk.size()), 0);
    EXPECT_TRUE(failing.Failed());
    EXPECT_EQ(failing.LastError(), ENOSPC);
    // Once failed, the stream turns down later writes and flushes, and keeps the first error.
    EXPECT_EQ(failing.WriteLine("more"), 0);
    EXPECT_EQ(failing.Flush(), 0);
    close(full);

    int fullAgain = open("/dev/full", O_WRONLY);
    CFileOutputStream small(fullAgain);
    EXPECT_EQ(small.WriteLine("short"), 1); // only gathered so far
    EXPECT_EQ(small.Flush(), 0);            // the failure shows when the bytes reach the file
    close(fullAgain);

    // An invalid descriptor makes Read return -1, distinct from the 0 that marks the end of data.
    CFileInputStream closed(-1);
    EXPECT_EQ(closed.Read(buffer, 4), -1);
}

// Writing behind sends and drops whole windows of the file while it is written: every byte must
// still reach the file in order, across window edges and in pieces of every size.
TEST(Streams, FileWrittenBehindHoldsEveryByte) {
    char path[] = "/tmp/orv-streams-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string expected;
    {
        CFileOutputStream out(fd);
        out.WriteBehind();
        std::string piece;
        // Writes until at least 40 MiB (40 << 20 = 41943040 bytes). The piece sizes vary so that
        // pieces straddle window edges.
        for (int i = 0; expected.size() < (size_t{40} << 20); ++i) {
            // Every seventh piece is 300000 bytes and the rest run from 1 to 5000. For example, i
            // = 0 gives 300000 'a' and i = 1 gives 2 'b'.
            piece.assign(static_cast<size_t>(i % 7 == 0 ? 300000 : 1 + i % 5000),
                         static_cast<char>('a' + i % 26));
            ASSERT_EQ(out.Write(piece.data(), piece.size()), 1);
            expected += piece;
        }
        ASSERT_EQ(out.Flush(), 1);
        // What comes after a flush follows it, through the system's cache.
        ASSERT_EQ(out.Write("tail", 4), 1);
        expected += "tail";
        ASSERT_EQ(out.Flush(), 1);
        EXPECT_EQ(out.bytesWritten, static_cast<int64_t>(expected.size()));
    }
    // fsync brings the data to disk before the read-back. The read asks for one byte more, so any
    // extra byte past the expected end would show.
    ASSERT_EQ(fsync(fd), 0);
    std::string actual(expected.size() + 1, '\0');
    ssize_t got = pread(fd, actual.data(), actual.size(), 0);
    close(fd);
    unlink(path);
    ASSERT_EQ(got, static_cast<ssize_t>(expected.size()));
    actual.resize(expected.size());
    EXPECT_TRUE(actual == expected);
}

// A device that refuses every write: writing behind reports the failure and its reason, once the
// writing thread meets it, without hanging whoever fills the blocks.
TEST(Streams, FileWrittenBehindReportsAFailedWrite) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    CFileOutputStream out(full);
    out.WriteBehind();
    // Up to 64 pieces of 1 MiB each. The loop stops at the first write the stream refuses.
    std::string piece(size_t{1} << 20, 'x');
    int accepted = 1;
    for (int i = 0; i < 64 && accepted == 1; ++i) {
        accepted = out.Write(piece.data(), piece.size());
    }
    // The failure may surface at a Write or only at the final Flush, depending on when the writing
    // thread meets it. Either way, the AND of the two results is 0.
    EXPECT_EQ(accepted & out.Flush(), 0);
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.LastError(), ENOSPC);
    close(full);
}

} // namespace
