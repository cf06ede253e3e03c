#pragma once

#include <string>

// The folder of the running program with name appended: the program finds its library and the
// library's images there. Falls back to name alone (the working folder) when the system cannot
// say where the program lives.
std::string GetProgramFilePath(const std::string& name);

// path with everything after its last '/' replaced by name; name alone when path has no '/'.
std::string ReplaceFileName(const std::string& path, const std::string& name);
