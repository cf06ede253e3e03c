#pragma once
// Runs build/orv-cli as a process and keeps its exit status, stdout and stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command line; its stdout in out, its exit status (-1 when it did not exit).
inline std::string RunShell(const std::string& command, int* exitStatus = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    int status = pclose(pipe);
    if (exitStatus != nullptr) {
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return out;
}

// arguments are passed through the shell: quote paths that may hold spaces.
inline CliRun RunCli(const std::string& arguments) {
    // One file per test process: ctest runs several at once.
    std::string errPath =
        testing::TempDir() + "orv_cli_stderr_" + std::to_string(getpid()) + ".txt";
    std::string command = std::string(ORV_BUILD_DIR) + "/orv-cli " + arguments + " 2>" + errPath;
    CliRun run;
    run.out = RunShell(command, &run.status);
    run.err = ReadWholeFile(errPath);
    std::remove(errPath.c_str());
    return run;
}

inline std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}
