#pragma once

#include <string>

// The folder of the running program with name appended: the program finds its library and the
// library's images there. Falls back to name alone (the working folder) when the system cannot
// say where the program lives.
std::string GetProgramFilePath(const std::string& name);

// Where the program's own data file name is: beside the executable (a build tree) when it is
// there, otherwise in ../share/orv/ relative to the executable (an installed tree) when it is
// there; the path beside the executable when neither holds it, so a message names that one.
std::string FindProgramDataFile(const std::string& name);

// path with everything after its last '/' replaced by name; name alone when path has no '/'.
std::string ReplaceFileName(const std::string& path, const std::string& name);
