#pragma once

#include <string>
#include <vector>

class CComponentType;

// What the components of a type are in a circuit.
struct CircuitRole {
    enum Kind {
        // Drawings only (notes, flowchart shapes, logos): no part of the circuit.
        NONE,
        // A part with a reference, a value and pins.
        PART,
        // A supply or ground symbol: its pins join the global net it names.
        GLOBAL_NET,
    };
    Kind kind = NONE;
    // The letter that starts the part's SPICE line; empty when SPICE has no element for it.
    std::string spicePrefix;
    // The pins, numbered from 1, in the order the SPICE line names their nodes; empty: every pin
    // in pin-list order.
    std::vector<int> pinOrder;
    // GLOBAL_NET: the net's name when the symbol has no title, and whether it is ground.
    std::string netName;
    bool ground = false;
};

// The type's role: its library entry's spicePrefix and pinOrder where it gives them, otherwise
// the defaults for the default library's types of that name. A type takes part when it defines
// pins or names a SPICE prefix; Ground, Chassis ground and VCC are global-net symbols.
CircuitRole CircuitRoleOf(const CComponentType& type);
