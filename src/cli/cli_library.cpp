// orv-cli library: one line per component type, in file order.
#include "cli/commands.h"
#include "persist/componentlibrary.h"
#include "render/drawinglanguage.h"

#include <cstdio>
#include <string>

namespace {

std::string DescribeType(const CComponentType& type) {
    std::string line =
        type.name + " " + std::to_string(type.width) + " " + std::to_string(type.height);
    if (type.fixedSize) {
        line += " fixedSize";
    }
    if (type.fixedConnection) {
        line += " fixedConnection";
    }
    if (type.connectionDot) {
        line += " connectionDot";
    }
    if (type.NoTitle) {
        line += " NoTitle";
    }
    if (!type.drawBorder) {
        line += " drawBorder=false";
    }
    if (!type.image.empty()) {
        line += " image=" + type.image;
    }
    if (!type.drawing.empty()) {
        line += " drawing";
    }
    for (const CConnectionPointDef& point : type.connectionPoints) {
        line += " (" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
    }
    return line;
}

} // namespace

int RunLibraryCommand(const CliArguments& arguments) {
    if (!arguments.positional.empty()) {
        std::fprintf(stderr, "usage: orv-cli library [--library PATH]\n");
        return EXIT_USAGE;
    }
    CComponentLibrary library;
    if (!LoadLibraryFor(arguments, library)) {
        return EXIT_BAD_INPUT;
    }
    // Broken drawings are reported as every other command reports them; such a type is listed
    // as it is then used, without its drawing.
    int broken = ValidateLibraryDrawings(library);
    for (const auto& type : library.types) {
        std::string line = DescribeType(*type);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return broken == 0 ? EXIT_DONE : EXIT_FINDINGS;
}
