/*
 * Proposes an export's file name by trimming a document title and appending the given extension.
 */
#include "render/exportfile.h"

std::string ProposeExportName(const std::string& title, const std::string& extension) {
    std::string name = title.substr(0, title.find_first_of(" #%;/\\"));
    // Only the last dot is cut, so "a.b.c" keeps "a.b"; a title starting with a space proposes
    // just the extension.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name + extension;
}
