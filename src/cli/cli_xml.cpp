// orv-cli xml FILE: the tree the XML reader builds, one element per line.
#include "cli/commands.h"
#include "persist/safefile.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Walks each sibling chain in a loop and each child chain by recursion, so the recursion depth
// follows the nesting depth and not the number of elements. Each element is indented two spaces
// per level, and its attributes follow in stored order as name="value".
void PrintTree(const CXmlNode* node, int depth, std::string& out) {
    for (; node != nullptr; node = node->next) {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += node->tag;
        for (int i = 0; i < node->attrCount; ++i) {
            out += ' ';
            out += node->attrNames[i];
            out += "=\"";
            out += node->attrValues[i];
            out += '"';
        }
        out += '\n';
        // Once the buffer passes 1 MiB (1u << 20 bytes) it is written to stdout and cleared, which
        // bounds memory on a large tree; the caller writes whatever remains.
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
        PrintTree(node->firstChild, depth + 1, out);
    }
}

} // namespace

int RunXmlCommand(const CliArguments& arguments) {
    // This command reads no library, so a --library given to it is a usage error.
    if (arguments.positional.size() != 1 || !arguments.library.empty()) {
        std::fprintf(stderr, "usage: orv-cli xml FILE\n");
        return EXIT_USAGE;
    }
    const std::string& path = arguments.positional[0];
    std::string reason;
    int fd = OpenRegularFile(path, reason);
    if (fd < 0) {
        std::fprintf(stderr, "Unable to open %s: %s\n", path.c_str(), reason.c_str());
        return EXIT_BAD_INPUT;
    }
    CFileInputStream stream(fd);
    CXmlReader reader;
    int parsed = reader.Parse(stream);
    ::close(fd);
    if (!parsed) {
        return EXIT_BAD_INPUT;
    }
    std::string out;
    PrintTree(reader.GetRoot(), 0, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return EXIT_DONE;
}
