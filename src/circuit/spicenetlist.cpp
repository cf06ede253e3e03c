/*
 * Turns a Circuit into a SPICE deck: a title line, one line per component in circuit order, and
 * ".end", all converted from Windows-1252 to UTF-8. SpiceWriter first gives every net a node name
 * (ground as "0", other names cleaned and made unique). Each component line then looks up its
 * type's role, cleans its reference, orders its pins and maps their nets to those node names.
 * Every change the writer makes, and every component it cannot write, adds a message to the
 * caller's findings list. A component with no SPICE element, or whose pin order names a missing
 * pin, is kept as a comment line.
 */
#include "circuit/circuit.h"
#include "circuit/circuitrole.h"
#include "circuit/netlistwriters.h"
#include "circuit/spicevalue.h"
#include "circuit/utf8text.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"

#include <set>
#include <unordered_map>

namespace {

// What SPICE takes in a name: letters, digits and punctuation that neither separates fields
// ("=", "(", ")", ",") nor starts a comment (";", "$", "*") nor quotes ("'", "\"", "{", "}").
bool IsSpiceNameCharacter(char c) {
    // Bytes outside ASCII, such as Windows-1252 letters, match neither these ranges nor the cases
    // below, so SpiceName turns them into '_'.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    switch (c) {
    case '_':
    case '+':
    case '-':
    case '.':
    case ':':
    case '/':
    case '#':
    case '!':
    case '%':
    case '&':
    case '|':
    case '~':
    case '@':
    case '^':
    case '?':
    case '<':
    case '>':
    case '[':
    case ']':
        return true;
    default:
        return false;
    }
}

// The name with '_' for every character SPICE cannot carry; unchanged when it has none.
std::string SpiceName(const std::string& name) {
    // Each character is replaced one for one, so the length is kept: "V out" becomes "V_out" and
    // "R1" stays "R1".
    std::string clean = name;
    for (char& c : clean) {
        if (!IsSpiceNameCharacter(c)) {
            c = '_';
        }
    }
    return clean;
}

// Only ASCII letters change, so comparing element letters does not depend on the locale.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

class SpiceWriter {
  public:
    SpiceWriter(const Circuit& source, std::vector<std::string>& problems)
        : circuit(source), findings(problems) {}

    // NameNodes must run before any ComponentLine, because Node reads nodeNames by net index.
    std::string Write(const std::string& title) {
        NameNodes();
        // SPICE takes the first line as the title, whatever it holds.
        std::string heading = title.empty() ? std::string("netlist") : title;
        for (char& c : heading) {
            if (c == '\r' || c == '\n') {
                c = ' ';
            }
        }
        std::string deck = "* " + heading + "\n";
        for (size_t i = 0; i < circuit.components.size(); ++i) {
            deck += ComponentLine(static_cast<int>(i));
        }
        deck += ".end\n";
        // The conversion runs once, after the whole deck is assembled, so the name checks above
        // see single Windows-1252 bytes rather than UTF-8 sequences.
        return Cp1252ToUtf8(deck);
    }

  private:
    // Ground nets are node 0; a name SPICE cannot carry is cleaned, and made unique again when
    // the cleaned name is already taken.
    void NameNodes() {
        // "0" is taken first, so no cleaned name can become ground. Names that are already clean
        // are reserved before any cleaning, so a cleaned name never takes an untouched net's name.
        // For example, with nets "A_B" and "A B", "A_B" is reserved, "A B" cleans to "A_B", finds
        // it taken and becomes "A_B_2".
        std::set<std::string> taken = {"0"};
        for (const CircuitNet& net : circuit.nets) {
            if (!net.ground && SpiceName(net.name) == net.name) {
                taken.insert(net.name);
            }
        }
        for (const CircuitNet& net : circuit.nets) {
            if (net.ground) {
                nodeNames.push_back("0");
                continue;
            }
            std::string clean = SpiceName(net.name);
            if (clean == net.name) {
                nodeNames.push_back(clean);
                continue;
            }
            std::string unique = clean;
            // Suffixes count up from 2 until the name is free, and the chosen name is reserved so
            // that later nets skip it.
            for (int suffix = 2; taken.count(unique) != 0; ++suffix) {
                unique = FormatText("%s_%d", clean.c_str(), suffix);
            }
            taken.insert(unique);
            findings.push_back(
                FormatText("Net name \"%s\" holds characters SPICE cannot carry: written as %s",
                           net.name.c_str(), unique.c_str()));
            nodeNames.push_back(unique);
        }
    }

    // The reference as SPICE can carry it.
    std::string CleanReference(const CircuitComponent& part) {
        std::string name = SpiceName(part.reference);
        if (name != part.reference) {
            findings.push_back(FormatText(
                "Reference \"%s\" on page \"%s\" holds characters SPICE cannot carry: written "
                "as %s",
                part.reference.c_str(), circuit.pageNames[static_cast<size_t>(part.page)].c_str(),
                name.c_str()));
        }
        return name;
    }

    std::string Node(const CircuitComponent& part, const std::string& name, int pin) const {
        // Pins are numbered from 1 but pinNets is indexed from 0; a negative entry means the pin
        // has no net.
        int net = part.pinNets[static_cast<size_t>(pin) - 1];
        if (net < 0) {
            // A pin connected to nothing still needs a node of its own.
            return FormatText("NC_%s_%d", name.c_str(), pin);
        }
        // NameNodes pushed one name per net in net order, so the net index selects its node name
        // directly.
        return nodeNames[static_cast<size_t>(net)];
    }

    std::string ComponentLine(int index) {
        const CircuitComponent& part = circuit.components[static_cast<size_t>(index)];
        const CircuitRole& role = RoleOf(part.type);
        std::string name = CleanReference(part);
        // An empty pin order from the role means the pins go in their own order, 1 to n.
        std::vector<int> order = role.pinOrder;
        if (order.empty()) {
            for (size_t pin = 1; pin <= part.pins.size(); ++pin) {
                order.push_back(static_cast<int>(pin));
            }
        }
        std::string reason;
        if (role.spicePrefix.empty()) {
            reason = FormatText("%s: no SPICE element", part.type->name.c_str());
        } else {
            for (int pin : order) {
                if (static_cast<size_t>(pin) > part.pins.size()) {
                    reason = FormatText("%s: its pin order names pin %d of %zu",
                                        part.type->name.c_str(), pin, part.pins.size());
                    findings.push_back(FormatText(
                        "Component %s on page \"%s\" has %zu pins, but the SPICE pin order of "
                        "\"%s\" names pin %d: written as a comment",
                        part.reference.c_str(),
                        circuit.pageNames[static_cast<size_t>(part.page)].c_str(), part.pins.size(),
                        part.type->name.c_str(), pin));
                    // Only the first pin out of range is reported, so each component gives at most
                    // one such finding.
                    break;
                }
            }
        }
        std::string line;
        if (!reason.empty()) {
            // Nothing is dropped silently: the component stands as a comment with its pins.
            line = "* " + name;
            // A comment line lists every pin in its own order, and the raw value, because the
            // role's pin order may be the very thing that failed.
            for (size_t pin = 1; pin <= part.pins.size(); ++pin) {
                line += ' ';
                line += Node(part, name, static_cast<int>(pin));
            }
            if (!part.value.empty()) {
                line += " " + part.value;
            }
            return line + " (" + reason + ")\n";
        }
        // SPICE knows the element by its first letter.
        line = name;
        // The comparison ignores case, so "r5" with prefix "R" stays "r5", while reference "1"
        // with prefix "R" becomes "R1".
        if (UpperAscii(name[0]) != UpperAscii(role.spicePrefix[0])) {
            line = std::string(1, UpperAscii(role.spicePrefix[0])) + name;
        }
        for (int pin : order) {
            line += ' ';
            line += Node(part, name, pin);
        }
        // For example "2k2" becomes "2.2k"; an empty value adds nothing to the line.
        std::string value = ToSpiceValue(part.value);
        if (!value.empty()) {
            line += " " + value;
        }
        return line + "\n";
    }

    // Each type's role is built once and cached. References into an unordered_map stay valid
    // across later inserts, so the returned reference outlives further lookups.
    const CircuitRole& RoleOf(const CComponentType* type) {
        auto found = roles.find(type);
        if (found == roles.end()) {
            found = roles.emplace(type, CircuitRoleOf(*type)).first;
        }
        return found->second;
    }

    const Circuit& circuit;
    // This is the caller's vector: the writer only appends to it and never clears it.
    std::vector<std::string>& findings;
    std::vector<std::string> nodeNames;
    std::unordered_map<const CComponentType*, CircuitRole> roles;
};

} // namespace

std::string WriteSpiceNetlist(const Circuit& circuit, const std::string& title,
                              std::vector<std::string>& findings) {
    // A fresh writer per call, so node names and the role cache never carry over between circuits.
    return SpiceWriter(circuit, findings).Write(title);
}
