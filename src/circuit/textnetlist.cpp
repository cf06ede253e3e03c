/*
 * Chooses a netlist format from a name or a file extension, and writes the plain text netlist.
 * That netlist has one line per net, giving its name and pin labels, then one line of the pins
 * that belong to no net, converted to UTF-8.
 */
#include "circuit/circuit.h"
#include "circuit/netlistwriters.h"
#include "circuit/utf8text.h"

bool NetlistFormatFromName(const std::string& name, NetlistFormat& format) {
    if (name == "text") {
        format = NetlistFormat::TEXT;
    } else if (name == "spice") {
        format = NetlistFormat::SPICE;
    } else if (name == "kicad") {
        format = NetlistFormat::KICAD;
    } else {
        return false;
    }
    return true;
}

NetlistFormat NetlistFormatForFileName(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.rfind('/');
    // No dot, or a last dot that sits in a folder name as in "out.d/list", means no extension and
    // so text.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return NetlistFormat::TEXT;
    }
    std::string extension;
    for (char c : fileName.substr(dot + 1)) {
        // ASCII upper case is lowered so that ".CIR" and ".cir" both select SPICE.
        extension += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (extension == "cir" || extension == "sp" || extension == "spice" || extension == "ckt") {
        return NetlistFormat::SPICE;
    }
    // ".net" selects KiCad; any other extension, such as ".txt", selects text.
    return extension == "net" ? NetlistFormat::KICAD : NetlistFormat::TEXT;
}

std::string WriteTextNetlist(const Circuit& circuit) {
    std::string text;
    for (const CircuitNet& net : circuit.nets) {
        // Texts cannot hold a double quote, so quoting keeps a name with spaces one word.
        if (net.name.find_first_of(" \t") != std::string::npos) {
            text += "\"" + net.name + "\"";
        } else {
            text += net.name;
        }
        for (const CircuitPin& pin : net.pins) {
            text += ' ';
            text += PinLabel(circuit, pin);
        }
        text += "\n";
    }
    // The line is written only when some pin has no net.
    if (!circuit.unconnected.empty()) {
        text += "(unconnected)";
        for (const CircuitPin& pin : circuit.unconnected) {
            text += ' ';
            text += PinLabel(circuit, pin);
        }
        text += "\n";
    }
    return Cp1252ToUtf8(text);
}
