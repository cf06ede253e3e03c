// Feeds arbitrary documents to the connectivity pass, every netlist writer, the bill of materials
// and Find. The library holds the supply and ground symbols, parts with and without a SPICE
// element and a pin order that names a pin the part lacks, so every path of the writers is open.
// Whatever loads must give a consistent circuit, the same bytes twice, UTF-8 everywhere, and
// Find's matches must resolve.
#include "circuit/circuit.h"
#include "circuit/netlistwriters.h"
#include "editor/textsearch.h"
#include "fuzzsupport.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

CComponentType& AddType(CComponentLibrary& library, const char* name,
                        std::initializer_list<CConnectionPointDef> pins) {
    auto type = std::make_unique<CComponentType>();
    type->name = name;
    type->width = 60;
    type->height = 40;
    type->fixedSize = 1;
    type->fixedConnection = pins.size() > 0 ? 1 : 0;
    type->connectionPoints = pins;
    CComponentType& added = *type;
    library.typeIndex[name] = type.get();
    library.types.push_back(std::move(type));
    return added;
}

const CComponentLibrary& Library() {
    static CComponentLibrary library;
    if (library.types.empty()) {
        AddType(library, "Resistor", {{0, 20}, {60, 20}});
        AddType(library, "Ground", {{30, 0}});
        AddType(library, "Chassis ground", {{30, 0}});
        AddType(library, "VCC", {{30, 40}});
        AddType(library, "Transistor", {{0, 20}, {60, 0}, {60, 40}});
        AddType(library, "Box", {});
        CComponentType& amplifier = AddType(library, "Amplifier", {{0, 10}, {0, 30}, {60, 20}});
        amplifier.spicePrefix = "X";
        amplifier.pinOrder = std::vector<int>{3, 1, 2, 4};
        CComponentType& label = AddType(library, "Label", {{0, 20}});
        label.spicePrefix = "";
        CComponentType& source = AddType(library, "Source", {});
        source.spicePrefix = "V";
    }
    return library;
}

bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Every pin is in at most one net, and the nets and the components agree on it.
void CheckConsistent(const Circuit& circuit) {
    size_t memberships = 0;
    for (size_t n = 0; n < circuit.nets.size(); ++n) {
        Require(!circuit.nets[n].pins.empty() || circuit.nets[n].global);
        for (const CircuitPin& pin : circuit.nets[n].pins) {
            Require(pin.component >= 0 &&
                    static_cast<size_t>(pin.component) < circuit.components.size());
            const CircuitComponent& component = circuit.components[pin.component];
            Require(pin.pin >= 1 && static_cast<size_t>(pin.pin) <= component.pinNets.size());
            Require(component.pinNets[pin.pin - 1] == static_cast<int>(n));
            ++memberships;
        }
    }
    size_t connected = 0;
    for (const CircuitComponent& component : circuit.components) {
        Require(component.pins.size() == component.pinNets.size());
        Require(component.page >= 0 &&
                static_cast<size_t>(component.page) < circuit.pageNames.size());
        for (int net : component.pinNets) {
            Require(net >= -1 && net < static_cast<int>(circuit.nets.size()));
            connected += net >= 0 ? 1 : 0;
        }
    }
    Require(connected == memberships);
}

struct Outputs {
    std::string text, spice, kicad, bom;
    std::vector<std::string> findings;
};

Outputs WriteAll(const CDiagram& diagram) {
    Circuit circuit = BuildCircuit(diagram);
    CheckConsistent(circuit);
    Outputs outputs;
    outputs.text = WriteTextNetlist(circuit);
    outputs.spice = WriteSpiceNetlist(circuit, "fuzz", outputs.findings);
    outputs.kicad = WriteKicadNetlist(circuit, "fuzz.xml");
    outputs.bom = WriteBillOfMaterials(circuit);
    return outputs;
}

void CheckFind(const CDiagram& diagram, const std::string& needle) {
    TextSearch search;
    size_t found = search.Run(diagram, needle);
    Require(found == search.Matches().size());
    for (size_t i = 0; i < found; ++i) {
        ResolvedMatch resolved;
        Require(search.Resolve(diagram, i, resolved));
        Require(resolved.component != nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static SilentSink sink;
    SetMessageSink(&sink);
    if (size == 0) {
        return 0;
    }
    // The first byte's count picks the needle's length for Find: that many of the text's bytes.
    size_t needleLength = bytes[0] % 8;
    const char* text = reinterpret_cast<const char*>(bytes + 1);
    size_t length = size - 1;
    CDiagram diagram(&Library());
    diagram.RemoveAllPages();
    CMemoryInputStream in(text, length);
    if (!ReadDocument(diagram, in)) {
        return 0;
    }
    Outputs first = WriteAll(diagram);
    Outputs second = WriteAll(diagram);
    Require(first.text == second.text && first.spice == second.spice &&
            first.kicad == second.kicad && first.bom == second.bom &&
            first.findings == second.findings);
    Require(IsUtf8(first.text) && IsUtf8(first.spice) && IsUtf8(first.kicad) && IsUtf8(first.bom));
    for (const std::string& finding : first.findings) {
        Require(!finding.empty());
    }
    Require(first.spice.size() >= 5 &&
            first.spice.compare(first.spice.size() - 5, 5, ".end\n") == 0);
    // A needle taken from the middle of the input, so that it often occurs in a text.
    size_t from = length / 2;
    if (needleLength > 0 && from + needleLength <= length) {
        CheckFind(diagram, std::string(text + from, needleLength));
    }
    return 0;
}
