// orv-gen: writes a large generated document for the benchmarks.
#include "documentgenerator.h"

#include "persist/streams.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// This text follows every error message that Usage prints.
constexpr const char* usage =
    "usage: orv-gen [--pages N] [--components N] [--seed S] [--quoted] OUTPUT\n"
    "  --pages N       pages in the document (default 4)\n"
    "  --components N  components on each page, at most 32767 (default 10000)\n"
    "  --seed S        seed of the generator; the same seed gives the same file (default 1)\n"
    "  --quoted        every attribute value in double quotes (strict XML)\n";

// Accepts only text that is entirely a number within low to high. Input that is empty, signed
// where the type does not allow it, too large, or has trailing characters such as "12x" fails. The
// value may be changed even on failure, but the caller stops at once when that happens.
template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& value) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= low &&
           value <= high;
}

// Prints the problem and the usage text to stderr and returns 64 as the exit status.
int Usage(const char* problem) {
    std::fprintf(stderr, "orv-gen: %s\n%s", problem, usage);
    return 64;
}

} // namespace

// Takes any mix of options and one output path. An option's value is always the next argument,
// even if it starts with '-', so "--pages --seed" fails as a bad number.
int main(int argc, char** argv) {
    GeneratedDocumentShape shape;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        bool hasValue = i + 1 < argc;
        if (word == "--quoted") {
            shape.quoted = true;
        } else if (word == "--pages" || word == "--components" || word == "--seed") {
            if (!hasValue) {
                return Usage("an option needs a value");
            }
            std::string_view value = argv[++i];
            // The seed takes the explicit uint64_t type, so it accepts any 64-bit value.
            bool good =
                word == "--pages" ? ParseNumber(value, 1, 100000, shape.pages)
                : word == "--components"
                    ? ParseNumber(value, 1, maxGeneratedComponentsPerPage, shape.componentsPerPage)
                    : ParseNumber<uint64_t>(value, 0, UINT64_MAX, shape.seed);
            if (!good) {
                std::string problem = std::string(word) + " takes a number";
                if (word == "--components") {
                    problem += " from 1 to 32767";
                } else if (word == "--pages") {
                    problem += " from 1 to 100000";
                }
                return Usage(problem.c_str());
            }
        } else if (!word.empty() && word[0] == '-') {
            return Usage(("unknown option " + std::string(word)).c_str());
        } else if (output.empty()) {
            output = word;
        } else {
            return Usage("only one output file");
        }
    }
    if (output.empty()) {
        return Usage("no output file");
    }

    // Written beside the target and renamed over it, so a broken run never leaves a file
    // that looks complete.
    std::string temporary = output + ".tmp" + std::to_string(getpid());
    // The process id in the name keeps two runs that share a target from writing the same
    // temporary file. O_TRUNC empties a leftover file that has that name.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "orv-gen: cannot create %s: %s\n", temporary.c_str(),
                     std::strerror(errno));
        return 2;
    }
    CFileOutputStream out(fd);
    GeneratedDocumentCounts counts = WriteGeneratedDocument(shape, out);
    // A zero from Flush means the write failed, and its error is taken from the stream.
    bool written = out.Flush() != 0;
    int error = written ? 0 : out.LastError();
    // A close failure is recorded only when nothing failed earlier, so the first error is the one
    // reported.
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // The rename happens only after every byte is written and closed.
    if (written && std::rename(temporary.c_str(), output.c_str()) != 0) {
        written = false;
        error = errno;
    }
    // On any failure the temporary file is removed and the target is left as it was.
    if (!written) {
        std::fprintf(stderr, "orv-gen: cannot write %s: %s\n", output.c_str(),
                     std::strerror(error));
        ::unlink(temporary.c_str());
        return 2;
    }
    // The byte count comes from the stream and the element counts come from the generator.
    std::printf("%s: %lld bytes, %d pages, %lld components, %lld pins, %lld vertices, "
                "%lld connections\n",
                output.c_str(), static_cast<long long>(out.bytesWritten), shape.pages,
                static_cast<long long>(counts.components), static_cast<long long>(counts.pins),
                static_cast<long long>(counts.vertices),
                static_cast<long long>(counts.connections));
    return 0;
}
