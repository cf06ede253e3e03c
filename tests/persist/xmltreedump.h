#pragma once
// A parsed tree in a compact form, for comparing what two readers give.
#include "persist/xmlreader.h"

#include <string>

// tag(name=value,...)[children], siblings separated by spaces.
inline std::string DumpXmlTree(const CXmlNode* node) {
    std::string out;
    for (; node != nullptr; node = node->next) {
        if (!out.empty()) {
            out += ' ';
        }
        out += node->tag;
        if (node->attrCount > 0) {
            out += '(';
            for (int i = 0; i < node->attrCount; ++i) {
                out += (i > 0 ? "," : "");
                out += std::string(node->attrNames[i]) + "=" + node->attrValues[i];
            }
            out += ')';
        }
        if (node->firstChild != nullptr) {
            out += "[" + DumpXmlTree(node->firstChild) + "]";
        }
    }
    return out;
}
