// bench-count-lt FILE: reads FILE in 1 MiB chunks and counts '<' bytes. Nothing that parses
// the file can be faster than this, so it is the floor of the parse benchmarks.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-count-lt FILE\n");
        return 64;
    }
    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "bench-count-lt: cannot open %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    constexpr size_t chunkSize = 1 << 20;
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    long long count = 0;
    for (;;) {
        ssize_t got = ::read(fd, chunk.get(), chunkSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            std::fprintf(stderr, "bench-count-lt: cannot read %s: %s\n", argv[1],
                         std::strerror(errno));
            ::close(fd);
            return 2;
        }
        if (got == 0) {
            break;
        }
        count += std::count(chunk.get(), chunk.get() + got, '<');
    }
    ::close(fd);
    std::printf("lt %lld\n", count);
    return 0;
}
