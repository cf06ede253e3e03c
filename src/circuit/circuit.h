#pragma once

#include <string>
#include <vector>

class CComponent;
class CComponentType;
class CConnectionPoint;
class CDiagram;

// One pin of a circuit component: the component's index in Circuit::components and the pin's
// number, counted from 1 in the order of the component's pin list.
struct CircuitPin {
    int component = 0;
    int pin = 0;
};

// A component that takes part in the circuit: one with a title, of a type that has pins or a
// SPICE prefix. Its title's first word is the reference, the rest the value.
struct CircuitComponent {
    std::string reference;
    std::string value;
    const CComponent* source = nullptr;
    const CComponentType* type = nullptr;
    int page = 0; // index in Circuit::pageNames
    // One entry per pin, in pin order: the pin and the index of its net in Circuit::nets, or -1
    // for a pin that is connected to nothing.
    std::vector<const CConnectionPoint*> pins;
    std::vector<int> pinNets;

    // The pin's text where it has one (the inner text first), else empty.
    std::string PinName(int pinNumber) const;
};

// Pins joined by wires, or by supply and ground symbols across pages.
struct CircuitNet {
    std::string name;
    // Named by a supply or ground symbol rather than numbered.
    bool global = false;
    // Joined by a ground symbol: the reference node of a simulation.
    bool ground = false;
    // In the order the pins appear: page, component, pin.
    std::vector<CircuitPin> pins;
};

// The connectivity of a whole document, shared by the netlist and bill-of-materials writers.
struct Circuit {
    // Every page's name as the user sees it ("Page 3" for one without a name), in order.
    std::vector<std::string> pageNames;
    // In page order, then in each page's component order.
    std::vector<CircuitComponent> components;
    // In the order their first pin appears.
    std::vector<CircuitNet> nets;
    // Pins connected to nothing, in order.
    std::vector<CircuitPin> unconnected;
    // What makes the parts list ambiguous or incomplete (duplicate references, components
    // left out), each a sentence naming the objects and pages concerned.
    std::vector<std::string> findings;
    // What makes the nets ambiguous: nets that two supply or ground names claim.
    std::vector<std::string> netFindings;
};

// One pass over the document's pages. Nets are named by the supply and ground symbols on them,
// the others N001, N002, ... in the order their first pin appears, skipping names that symbols
// already gave; the same document always gives the same names.
Circuit BuildCircuit(const CDiagram& diagram);

// "R1.2": a pin as the writers name it.
std::string PinLabel(const Circuit& circuit, const CircuitPin& pin);
