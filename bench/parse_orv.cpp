// bench-parse-orv FILE: parses FILE once with our XML reader and counts the tree.
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-parse-orv FILE\n");
        return 64;
    }
    int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "bench-parse-orv: cannot open %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    CFileInputStream in(fd);
    CXmlReader reader;
    int parsed = reader.Parse(in);
    ::close(fd);
    if (!parsed) {
        return 1;
    }
    // The whole tree is walked so that no part of the parse can be skipped.
    long long elements = 0;
    long long attributes = 0;
    std::vector<const CXmlNode*> stack;
    for (const CXmlNode* node = reader.GetRoot(); node != nullptr; node = node->next) {
        stack.push_back(node);
    }
    while (!stack.empty()) {
        const CXmlNode* node = stack.back();
        stack.pop_back();
        ++elements;
        attributes += node->attrCount;
        for (const CXmlNode* child = node->firstChild; child != nullptr; child = child->next) {
            stack.push_back(child);
        }
    }
    std::printf("elements %lld attributes %lld\n", elements, attributes);
    return 0;
}
