// bench-measure: runs a command several times and reports its wall time and peak memory.
//
//   bench-measure [--runs N] [--warmup N] [--] COMMAND [ARGUMENT...]
//
// The command runs --warmup times first (default 1, to fill the page cache), then --runs
// times (default 5) with its standard output discarded. One line is printed:
//
//   runs=5 median_s=0.412345 min_s=0.410000 max_s=0.420000 cpu_median_s=0.401234
//   maxrss_kb=123456 output="..."
//
// (on one line) where the times are wall-clock seconds, cpu_median_s the median of user plus
// system time (steadier than wall time on a busy machine), maxrss_kb the largest peak resident
// set of the timed runs (wait4's ru_maxrss) and output the first line the command printed in
// its first run. A run that fails ends the
// measurement with status 1.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct RunResult {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;
    long maxRssKb = 0;
};

double Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the command once. With capture set, its standard output is read through a pipe and the
// first line kept; otherwise it goes to /dev/null.
RunResult RunOnce(char** command, std::string* capture) {
    RunResult result;
    int pipeEnds[2] = {-1, -1};
    if (capture != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "bench-measure: pipe: %s\n", std::strerror(errno));
        return result;
    }
    double start = Now();
    pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "bench-measure: fork: %s\n", std::strerror(errno));
        return result;
    }
    if (child == 0) {
        int out = capture != nullptr ? pipeEnds[1] : ::open("/dev/null", O_WRONLY);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) {
            _exit(127);
        }
        ::execvp(command[0], command);
        std::fprintf(stderr, "bench-measure: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    if (capture != nullptr) {
        ::close(pipeEnds[1]);
        char chunk[4096];
        bool lineDone = false;
        for (;;) {
            ssize_t got = ::read(pipeEnds[0], chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            for (ssize_t i = 0; i < got && !lineDone; ++i) {
                if (chunk[i] == '\n') {
                    lineDone = true;
                } else if (capture->size() < 200) {
                    *capture += chunk[i];
                }
            }
        }
        ::close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "bench-measure: wait4: %s\n", std::strerror(errno));
            return result;
        }
    }
    result.seconds = Now() - start;
    result.maxRssKb = usage.ru_maxrss;
    result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.ok = true;
    } else if (WIFEXITED(status)) {
        std::fprintf(stderr, "bench-measure: %s exited with status %d\n", command[0],
                     WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "bench-measure: %s was killed by signal %d\n", command[0],
                     WTERMSIG(status));
    }
    return result;
}

bool ParseCount(const char* text, int low, int& value) {
    std::string_view word = text;
    auto parsed = std::from_chars(word.data(), word.data() + word.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == word.data() + word.size() && value >= low &&
           value <= 1000;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench-measure [--runs N] [--warmup N] [--] COMMAND [ARGUMENT...]\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int warmups = 1;
    int first = 1;
    while (first < argc) {
        std::string_view word = argv[first];
        if (word == "--") {
            ++first;
            break;
        }
        if (word == "--runs" || word == "--warmup") {
            if (first + 1 >= argc || !ParseCount(argv[first + 1], word == "--runs" ? 1 : 0,
                                                 word == "--runs" ? runs : warmups)) {
                std::fprintf(stderr, "bench-measure: %s takes a count (%s to 1000)\n", argv[first],
                             word == "--runs" ? "1" : "0");
                return Usage();
            }
            first += 2;
            continue;
        }
        if (word.size() > 1 && word[0] == '-') {
            std::fprintf(stderr, "bench-measure: unknown option %s\n", argv[first]);
            return Usage();
        }
        break;
    }
    if (first >= argc) {
        return Usage();
    }
    char** command = argv + first;

    std::string output;
    bool captured = false;
    for (int i = 0; i < warmups; ++i) {
        if (!RunOnce(command, captured ? nullptr : &output).ok) {
            return 1;
        }
        captured = true;
    }
    std::vector<double> times;
    std::vector<double> cpuTimes;
    long maxRssKb = 0;
    for (int i = 0; i < runs; ++i) {
        RunResult run = RunOnce(command, captured ? nullptr : &output);
        if (!run.ok) {
            return 1;
        }
        captured = true;
        times.push_back(run.seconds);
        cpuTimes.push_back(run.cpuSeconds);
        maxRssKb = std::max(maxRssKb, run.maxRssKb);
    }
    auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    std::printf("runs=%d median_s=%.6f min_s=%.6f max_s=%.6f cpu_median_s=%.6f maxrss_kb=%ld "
                "output=\"%s\"\n",
                runs, Median(times), *fastest, *slowest, Median(cpuTimes), maxRssKb,
                output.c_str());
    return 0;
}
