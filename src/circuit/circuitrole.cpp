#include "circuit/circuitrole.h"

#include "persist/componentlibrary.h"

namespace {

struct DefaultRole {
    const char* typeName;
    const char* spicePrefix;
    std::vector<int> pinOrder;
};

// The default library's parts that SPICE has an element for, with their pins in the order of
// the element's nodes. The symbols' pin lists: diodes anode then cathode; transistors base,
// then the upper and the lower lead (an NPN's collector is up, a PNP's emitter; a MOSFET's
// body is tied to its lower lead, the source); sources the upper (positive) pin first, except
// that a current source's arrow points out of its upper pin; op-amps inverting input,
// non-inverting input, output, as a subcircuit takes them: +, -, out.
const std::vector<DefaultRole>& DefaultRoles() {
    static const std::vector<DefaultRole> roles = {
        {"Resistor", "R", {}},
        {"Resistor US", "R", {}},
        {"Capacitor", "C", {}},
        {"Capacitor polarised", "C", {}},
        {"Inductor", "L", {}},
        {"Diode", "D", {}},
        {"LED", "D", {}},
        {"Zener diode", "D", {}},
        {"Schottky diode", "D", {}},
        {"NPN transistor", "Q", {2, 1, 3}},
        {"PNP transistor", "Q", {3, 1, 2}},
        {"N-MOSFET", "M", {2, 1, 3, 3}},
        {"P-MOSFET", "M", {2, 1, 3, 3}},
        {"Battery", "V", {}},
        {"DC source", "V", {}},
        {"AC source", "V", {}},
        {"Current source", "I", {2, 1}},
        {"Op-amp", "X", {2, 1, 3}},
        {"Comparator", "X", {2, 1, 3}},
        {"IC", "X", {}},
    };
    return roles;
}

struct GlobalNetSymbol {
    const char* typeName;
    const char* netName;
    bool ground;
};

constexpr GlobalNetSymbol kGlobalNetSymbols[] = {
    {"Ground", "GND", true},
    {"Chassis ground", "CHASSIS", true},
    {"VCC", "VCC", false},
};

} // namespace

CircuitRole CircuitRoleOf(const CComponentType& type) {
    CircuitRole role;
    for (const GlobalNetSymbol& symbol : kGlobalNetSymbols) {
        if (type.name == symbol.typeName) {
            role.kind = CircuitRole::GLOBAL_NET;
            role.netName = symbol.netName;
            role.ground = symbol.ground;
            return role;
        }
    }
    for (const DefaultRole& fallback : DefaultRoles()) {
        if (type.name == fallback.typeName) {
            role.spicePrefix = fallback.spicePrefix;
            role.pinOrder = fallback.pinOrder;
            break;
        }
    }
    if (type.spicePrefix) {
        role.spicePrefix = *type.spicePrefix;
    }
    if (type.pinOrder) {
        role.pinOrder = *type.pinOrder;
    }
    bool hasPins = !type.connectionPoints.empty();
    role.kind = hasPins || !role.spicePrefix.empty() ? CircuitRole::PART : CircuitRole::NONE;
    return role;
}
