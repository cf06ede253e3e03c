// Feeds arbitrary bytes to the document reader (first byte even) or the clipboard reader (odd).
// Whatever loads must write back, and what was written must read back to the same text.
#include "fuzzsupport.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Registers the type both in the name index and in the owning list. fixedConnection is set only
// when the type declares at least one pin.
void AddType(CComponentLibrary& library, const char* name, int width, int height, int fixedSize,
             std::initializer_list<CConnectionPointDef> pins) {
    auto type = std::make_unique<CComponentType>();
    type->name = name;
    type->width = width;
    type->height = height;
    type->fixedSize = fixedSize;
    type->fixedConnection = pins.size() > 0 ? 1 : 0;
    type->connectionPoints = pins;
    library.typeIndex[name] = type.get();
    library.types.push_back(std::move(type));
}

// The library lives in a static that persists across fuzz inputs. The empty check fills it on the
// first call only, with a zero-size pinless type, a two-pin type and a very wide pinless type.
const CComponentLibrary& Library() {
    static CComponentLibrary library;
    if (library.types.empty()) {
        AddType(library, "R", 0, 0, 0, {});
        AddType(library, "Resistor", 60, 20, 1, {{0, 10}, {60, 10}});
        AddType(library, "Box", 100000000, 5, 1, {});
    }
    return library;
}

// The written bytes are copied into a string so two outputs can be compared for equality.
std::string Text(const CMemoryOutputStream& out) {
    return std::string(out.GetData(), out.GetLength());
}

void DocumentRoundTrip(const char* text, size_t size) {
    CDiagram diagram(&Library());
    // Starting with no pages means any page present after the read came from the input.
    diagram.RemoveAllPages();
    CMemoryInputStream in(text, size);
    if (!ReadDocument(diagram, in)) {
        // A rejected document must leave no partial pages behind.
        Require(diagram.pages.empty());
        return;
    }
    CMemoryOutputStream first;
    // The input itself is not expected to survive unchanged. Instead the first write must be a
    // fixed point: reading it back and writing again must give the same bytes.
    Require(WriteDocument(diagram, first));
    CDiagram again(&Library());
    again.RemoveAllPages();
    CMemoryInputStream written(first.GetData(), first.GetLength());
    Require(ReadDocument(again, written));
    CMemoryOutputStream second;
    Require(WriteDocument(again, second));
    Require(Text(first) == Text(second));
}

void ClipboardRoundTrip(const char* text, size_t size) {
    CPage scratch(nullptr, &Library());
    CMemoryInputStream in(text, size);
    if (!ReadPageText(scratch, in)) {
        // A rejected clipboard text must leave the scratch page with no components, vertices or
        // connections.
        Require(scratch.components.empty() && scratch.vertices.empty() &&
                scratch.connections.empty());
        return;
    }
    // Every component and connection is marked selected before the clipboard write. The counts
    // checked after the read-back must then match the scratch page's.
    for (CComponent* component : scratch.components) {
        component->selected = 1;
    }
    for (CConnection* connection : scratch.connections) {
        connection->selected = 1;
    }
    CMemoryOutputStream copy;
    Require(WritePage(scratch, copy, true));
    CPage pasted(nullptr, &Library());
    CMemoryInputStream copied(copy.GetData(), copy.GetLength());
    Require(ReadPageText(pasted, copied));
    // Only component and connection counts are compared. Vertices and text are not checked here.
    Require(pasted.components.size() == scratch.components.size());
    Require(pasted.connections.size() == scratch.connections.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // One static sink is installed for every input and outlives each call.
    static SilentSink sink;
    SetMessageSink(&sink);
    // An empty input has no selector byte, so it is ignored.
    if (size == 0) {
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(bytes + 1);
    // The first byte's low bit picks the reader, and the remaining size - 1 bytes are the text.
    // For example, input {0x03, ...} goes to the clipboard reader.
    if (bytes[0] % 2 == 0) {
        DocumentRoundTrip(text, size - 1);
    } else {
        ClipboardRoundTrip(text, size - 1);
    }
    return 0;
}
