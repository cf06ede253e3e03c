// Feeds arbitrary bytes to the journal's record scanner: whatever it accepts, the general XML
// reader must read to the very same tree, as a stretch of records read on its own.
#include "fuzzsupport.h"
#include "model/messages.h"
#include "persist/recordscanner.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <cstdint>
#include <string>

namespace {

void Dump(const CXmlNode* node, std::string& out) {
    for (; node != nullptr; node = node->next) {
        out += '<';
        out += node->tag;
        for (int i = 0; i < node->attrCount; ++i) {
            out += ' ';
            out += node->attrNames[i];
            out += '=';
            out += node->attrValues[i];
            out += '\n';
        }
        out += '[';
        Dump(node->firstChild, out);
        out += ']';
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static SilentSink sink;
    SetMessageSink(&sink);
    // One scanner for every input, as the replay keeps one: names carried from earlier texts
    // must not change what a text reads to.
    static CRecordScanner scanner;
    const char* text = reinterpret_cast<const char*>(bytes);
    if (!scanner.Scan(text, size)) {
        return 0;
    }
    // The top-level elements are siblings, linked as the general reader links them.
    std::string scanned;
    if (!scanner.Elements().empty()) {
        Dump(scanner.Elements().front(), scanned);
    }
    CXmlReader reader;
    reader.SetBaseDepth(1);
    CMemoryInputStream in(text, size);
    if (!reader.Parse(in)) {
        __builtin_trap();
    }
    std::string general;
    Dump(reader.GetRoot(), general);
    if (scanned != general) {
        __builtin_trap();
    }
    scanner.Trim();
    return 0;
}
