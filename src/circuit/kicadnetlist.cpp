/*
 * Writes the circuit as KiCad's S-expression netlist. It has a design header naming the source,
 * then one comp entry per component. Next come one net entry per circuit net and a one-node net
 * for each unconnected pin. Net codes run from 1 through both lists, every string goes through
 * Quoted, and the whole text is passed through Cp1252ToUtf8.
 */
#include "circuit/circuit.h"
#include "circuit/netlistwriters.h"
#include "circuit/utf8text.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"

namespace {

// A string of the S-expression form: in double quotes, with backslash escapes.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Quote and backslash get a backslash in front, and CR, LF and tab become \r, \n and \t;
        // 10"x is written as "10\"x".
        switch (c) {
        case '"':
        case '\\':
            quoted += '\\';
            quoted += c;
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
            break;
        }
    }
    return quoted + "\"";
}

std::string Node(const Circuit& circuit, const CircuitPin& pin) {
    const CircuitComponent& part = circuit.components[static_cast<size_t>(pin.component)];
    // The pin number is written as a quoted string; a pinfunction is added only when the pin has a
    // non-empty name.
    std::string node =
        FormatText("\n      (node (ref %s) (pin \"%d\")", Quoted(part.reference).c_str(), pin.pin);
    std::string name = part.PinName(pin.pin);
    if (!name.empty()) {
        node += " (pinfunction ";
        node += Quoted(name);
        node += ")";
    }
    return node + ")";
}

} // namespace

std::string WriteKicadNetlist(const Circuit& circuit, const std::string& source) {
    std::string text = "(export (version \"E\")\n";
    text += "  (design\n";
    text += "    (source ";
    text += Quoted(source);
    text += ")\n";
    text += "    (tool \"Orv\"))\n";
    text += "  (components";
    for (const CircuitComponent& part : circuit.components) {
        text += "\n    (comp (ref ";
        text += Quoted(part.reference);
        // An empty value is written as KiCad writes one.
        text += ")\n      (value ";
        text += Quoted(part.value.empty() ? std::string("~") : part.value);
        text += ")\n      (libsource (lib \"orv\") (part ";
        text += Quoted(part.type->name);
        text += ") (description \"\"))\n      (sheetpath (names ";
        // The page name is wrapped in slashes, so "Page 2" becomes "/Page 2/".
        text += Quoted("/" + circuit.pageNames[static_cast<size_t>(part.page)] + "/");
        text += ") (tstamps \"/\")))";
    }
    text += ")\n";
    text += "  (nets";
    int code = 0;
    for (const CircuitNet& net : circuit.nets) {
        // The code is incremented before use, so the first net is 1, and the count continues into
        // the unconnected-pin nets below.
        text += FormatText("\n    (net (code \"%d\") (name %s)", ++code, Quoted(net.name).c_str());
        for (const CircuitPin& pin : net.pins) {
            text += Node(circuit, pin);
        }
        text += ")";
    }
    // Board layout expects every pin; one connected to nothing is a net of its own.
    for (const CircuitPin& pin : circuit.unconnected) {
        const CircuitComponent& part = circuit.components[static_cast<size_t>(pin.component)];
        // R3's pin 2 becomes the net "unconnected-(R3-Pad2)".
        std::string name = FormatText("unconnected-(%s-Pad%d)", part.reference.c_str(), pin.pin);
        text += FormatText("\n    (net (code \"%d\") (name %s)", ++code, Quoted(name).c_str());
        text += Node(circuit, pin) + ")";
    }
    text += "))\n";
    return Cp1252ToUtf8(text);
}
