#include "persist/programpath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The full path of the running executable, or empty when it cannot be read.
std::string ExecutablePath() {
    // readlink does not say how long the link is: grow the buffer until the text fits.
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ReplaceFileName(const std::string& path, const std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return name;
    }
    return path.substr(0, slash + 1) + name;
}

std::string GetProgramFilePath(const std::string& name) {
    return ReplaceFileName(ExecutablePath(), name);
}

std::string FindProgramDataFile(const std::string& name) {
    std::string besideProgram = GetProgramFilePath(name);
    struct stat status {};
    if (stat(besideProgram.c_str(), &status) == 0) {
        return besideProgram;
    }
    std::string installed = GetProgramFilePath("../share/orv/" + name);
    if (stat(installed.c_str(), &status) == 0) {
        return installed;
    }
    return besideProgram;
}
