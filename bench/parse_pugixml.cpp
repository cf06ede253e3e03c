// bench-parse-pugixml FILE: parses FILE once with pugixml's defaults and counts the tree.
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-parse-pugixml FILE\n");
        return 64;
    }
    pugi::xml_document document;
    // The file is loaded with pugixml's default options. On failure the result tests false and
    // carries a description and the byte offset of the error.
    pugi::xml_parse_result result = document.load_file(argv[1]);
    if (!result) {
        std::fprintf(stderr, "bench-parse-pugixml: %s: %s at offset %lld\n", argv[1],
                     result.description(), static_cast<long long>(result.offset));
        return 1;
    }
    long long elements = 0;
    long long attributes = 0;
    // A vector serves as the stack instead of recursion, so the depth of nesting cannot exhaust
    // the call stack.
    std::vector<pugi::xml_node> stack;
    // All children of the document are seeded. Any that are not elements are dropped at the type
    // check below.
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        stack.push_back(node);
    }
    while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        // Only element nodes are counted and expanded. Text and other node kinds are skipped along
        // with whatever lies under them.
        if (node.type() != pugi::node_element) {
            continue;
        }
        ++elements;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            ++attributes;
        }
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            stack.push_back(child);
        }
    }
    // The output line has the same form as the other parse tools print, so their counts can be
    // compared directly.
    std::printf("elements %lld attributes %lld\n", elements, attributes);
    return 0;
}
