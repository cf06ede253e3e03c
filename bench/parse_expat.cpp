// bench-parse-expat FILE: streams FILE once through expat, counting start tags.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Per-run tallies that OnStart reaches through expat's user-data pointer. They are long long so
// that counts from a very large file cannot overflow.
struct Counts {
    long long elements = 0;
    long long attributes = 0;
};

// Start-tag handler. expat's attribute array alternates names and values and ends with a null
// name, so stepping by two counts each attribute once: {"a","1","b","2",null} gives 2.
void XMLCALL OnStart(void* data, const XML_Char*, const XML_Char** attributes) {
    Counts* counts = static_cast<Counts*>(data);
    ++counts->elements;
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        ++counts->attributes;
    }
}

// The parser is asked for 1 << 20 = 1,048,576 bytes per read.
constexpr int chunkSize = 1 << 20;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-parse-expat FILE\n");
        return 64;
    }
    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "bench-parse-expat: cannot open %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    Counts counts;
    XML_SetUserData(parser, &counts);
    XML_SetStartElementHandler(parser, OnStart);
    int status = 0;
    for (;;) {
        // The read fills expat's own buffer directly, so no copy is made. A fresh XML_GetBuffer
        // call has to come before each XML_ParseBuffer.
        void* buffer = XML_GetBuffer(parser, chunkSize);
        if (buffer == nullptr) {
            std::fprintf(stderr, "bench-parse-expat: out of memory\n");
            status = 1;
            break;
        }
        ssize_t got = ::read(fd, buffer, chunkSize);
        if (got < 0) {
            // An interrupted read retries, and the loop asks expat for the buffer again first.
            if (errno == EINTR) {
                continue;
            }
            std::fprintf(stderr, "bench-parse-expat: cannot read %s: %s\n", argv[1],
                         std::strerror(errno));
            status = 2;
            break;
        }
        // A read of 0 bytes means end of file. It is passed as the final flag, so expat reports a
        // document left unfinished.
        if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) == XML_STATUS_ERROR) {
            std::fprintf(stderr, "bench-parse-expat: %s line %lu: %s\n", argv[1],
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                         XML_ErrorString(XML_GetErrorCode(parser)));
            status = 1;
            break;
        }
        // The loop ends only after that final empty chunk has been parsed.
        if (got == 0) {
            break;
        }
    }
    XML_ParserFree(parser);
    ::close(fd);
    // Counts are printed only on success, so a failed run never prints partial tallies.
    if (status == 0) {
        std::printf("elements %lld attributes %lld\n", counts.elements, counts.attributes);
    }
    return status;
}
