// bench-parse-libxml2 FILE: parses FILE once into a libxml2 tree and counts it.
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-parse-libxml2 FILE\n");
        return 64;
    }
    // With a null encoding and options 0, libxml2 detects the encoding itself and parses with its
    // defaults.
    xmlDocPtr document = xmlReadFile(argv[1], nullptr, 0);
    if (document == nullptr) {
        std::fprintf(stderr, "bench-parse-libxml2: %s does not parse\n", argv[1]);
        return 1;
    }
    long long elements = 0;
    long long attributes = 0;
    // An explicit stack replaces recursion, so deep nesting cannot exhaust the call stack.
    // Visiting order does not affect the totals.
    std::vector<xmlNodePtr> stack;
    // The top-level siblings are seeded, including any non-element nodes, which are filtered out
    // below.
    for (xmlNodePtr node = document->children; node != nullptr; node = node->next) {
        stack.push_back(node);
    }
    while (!stack.empty()) {
        xmlNodePtr node = stack.back();
        stack.pop_back();
        // Text, comment and other non-element nodes are neither counted nor descended into.
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        ++elements;
        for (xmlAttrPtr attribute = node->properties; attribute != nullptr;
             attribute = attribute->next) {
            ++attributes;
        }
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
            stack.push_back(child);
        }
    }
    xmlFreeDoc(document);
    // After the document is freed, this releases libxml2's global parser state.
    xmlCleanupParser();
    std::printf("elements %lld attributes %lld\n", elements, attributes);
    return 0;
}
