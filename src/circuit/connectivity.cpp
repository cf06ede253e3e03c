// The connectivity pass: every page's points are joined through its connections with a
// union-find over the whole document, the supply and ground symbols join theirs to one node per
// global name, and the components' pins then fall into nets in the order they appear.
#include "circuit/circuit.h"
#include "circuit/circuitrole.h"
#include "circuit/pointnumbering.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

namespace {

// Only these four characters separate words; any other byte, a form feed included, stays part of a
// word.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The words of a text, as one string with single spaces between them.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    // Runs of spaces are skipped, so "  R1  10k\n" gives {"R1", "10k"}. An empty or all-space text
    // gives no words, and the check below keeps trailing spaces from adding an empty word.
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) {
            ++at;
        }
        size_t start = at;
        while (at < text.size() && !IsSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

// Joins the words from index first with single spaces. For {"R1", "2.2k", "1%"} with first 1 the
// result is "2.2k 1%"; a first at or past the end gives an empty string.
std::string JoinWords(const std::vector<std::string>& words, size_t first) {
    std::string joined;
    for (size_t i = first; i < words.size(); ++i) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += words[i];
    }
    return joined;
}

// Union-find over node numbers, with path halving and union by size.
class NodeSets {
  public:
    // A new singleton node, numbered by the count before it was added.
    int Add() {
        int node = static_cast<int>(parent.size());
        parent.push_back(node);
        size.push_back(1);
        return node;
    }
    // Adds count singleton nodes numbered from the current count; with Count() 10, Grow(3) adds
    // nodes 10, 11 and 12, each its own parent.
    void Grow(size_t count) {
        size_t first = parent.size();
        parent.resize(first + count);
        std::iota(parent.begin() + static_cast<std::ptrdiff_t>(first), parent.end(),
                  static_cast<int>(first));
        size.resize(first + count, 1);
    }
    int Find(int node) {
        // Path halving: each visited node is repointed to its grandparent, which shortens later
        // searches.
        while (parent[node] != node) {
            parent[node] = parent[parent[node]];
            node = parent[node];
        }
        return node;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a == b) {
            return;
        }
        // The smaller tree hangs under the larger root; on equal sizes a's root stays the root.
        if (size[a] < size[b]) {
            std::swap(a, b);
        }
        parent[b] = a;
        size[a] += size[b];
    }
    size_t Count() const { return parent.size(); }

  private:
    std::vector<int> parent;
    std::vector<int> size;
};

// A global net's node and where its name came from.
struct GlobalName {
    std::string name;
    int node = 0;
    bool ground = false;
};

class CircuitBuilder {
  public:
    explicit CircuitBuilder(Circuit& target) : circuit(target) {}

    // One NodeSets spans all pages, so this page's node numbers start at the current count. Pins
    // are numbered first, in component order, then vertices. The numbering is reset for each page,
    // so connection ids resolve only against this page's points.
    void AddPage(const CPage& page, int pageIndex) {
        size_t pointCount = page.vertices.size();
        for (const CComponent* component : page.components) {
            pointCount += component->pins.size();
        }
        int base = static_cast<int>(nodes.Count());
        nodes.Grow(pointCount);
        numbering.Reset(pointCount);
        int next = base;
        for (const CComponent* component : page.components) {
            for (const CConnectionPoint* pin : component->pins) {
                numbering.Add(pin, next++);
            }
        }
        for (const CVertex* vertex : page.vertices) {
            numbering.Add(vertex, next++);
        }
        for (const CConnection* connection : page.connections) {
            // A negative result means the id is not numbered on this page, and that connection
            // joins nothing.
            int a = numbering.Find(connection->id1);
            int b = numbering.Find(connection->id2);
            if (a >= 0 && b >= 0) {
                nodes.Join(a, b);
            }
        }

        // Pins are numbered in component order, so the page's components walk them again.
        next = base;
        // firstPin is recovered by walking the components in the same order used for numbering,
        // and advancing by each component's pin count.
        for (const CComponent* component : page.components) {
            int firstPin = next;
            next += static_cast<int>(component->pins.size());
            const CircuitRole& role = RoleOf(component->type);
            // A component whose role is NONE, or whose type is null, takes no part and is skipped.
            if (role.kind == CircuitRole::GLOBAL_NET) {
                JoinGlobalNet(*component, role, firstPin);
            } else if (role.kind == CircuitRole::PART) {
                AddPart(*component, pageIndex, firstPin);
            }
        }
    }

    // The order matters. Global names are resolved only after every page has joined its nodes.
    // GatherNets reads rootNames and rootGround. NameLocalNets needs both the gathered nets and
    // every global name.
    void Finish() {
        NameGlobalNets();
        GatherNets();
        NameLocalNets();
        ReportDuplicateReferences();
    }

  private:
    // Each type's role is computed once and cached; the returned reference stays valid, because
    // unordered_map elements keep their addresses across rehashing.
    const CircuitRole& RoleOf(const CComponentType* type) {
        static const CircuitRole none;
        if (type == nullptr) {
            return none;
        }
        auto found = roles.find(type);
        if (found == roles.end()) {
            found = roles.emplace(type, CircuitRoleOf(*type)).first;
        }
        return found->second;
    }

    void JoinGlobalNet(const CComponent& symbol, const CircuitRole& role, int firstPin) {
        // The symbol's title, with its words collapsed, names the net. An untitled Ground symbol
        // gives "GND", and one titled "+5V" gives "+5V".
        std::string name = JoinWords(Words(symbol.outerText), 0);
        if (name.empty()) {
            name = role.netName;
        }
        // There is one GlobalName per distinct name across all pages, so symbols with the same
        // name on different pages join one node.
        auto [entry, added] = globalIndex.try_emplace(name, static_cast<int>(globals.size()));
        if (added) {
            globals.push_back({name, nodes.Add(), role.ground});
        }
        GlobalName& global = globals[static_cast<size_t>(entry->second)];
        // A name is ground when any symbol carrying it is a ground symbol.
        global.ground = global.ground || role.ground;
        int pinNode = firstPin;
        for (const CConnectionPoint* pin : symbol.pins) {
            // A pin with no connections is not joined, so an unwired symbol links nothing to its
            // net.
            if (pin->connectionCount > 0) {
                nodes.Join(pinNode, global.node);
            }
            ++pinNode;
        }
    }

    void AddPart(const CComponent& component, int pageIndex, int firstPin) {
        std::vector<std::string> words = Words(component.outerText);
        // A component with no title cannot give a reference; it is recorded as a finding and gets
        // no CircuitComponent.
        if (words.empty()) {
            circuit.findings.push_back(
                FormatText("Component of type \"%s\" on page \"%s\" has no title: it is left out",
                           component.type->name.c_str(),
                           circuit.pageNames[static_cast<size_t>(pageIndex)].c_str()));
            return;
        }
        CircuitComponent part;
        part.reference = words.front();
        // "R1 4.7k" gives reference R1 and value 4.7k. A one-word title "R1" takes its value from
        // the inner text instead, for example "4k7".
        part.value =
            words.size() > 1 ? JoinWords(words, 1) : JoinWords(Words(component.innerText), 0);
        part.source = &component;
        part.type = component.type;
        part.page = pageIndex;
        int pinNode = firstPin;
        for (const CConnectionPoint* pin : component.pins) {
            part.pins.push_back(pin);
            // Until the nets are gathered, an entry holds the pin's node.
            part.pinNets.push_back(pin->connectionCount > 0 ? pinNode : -1);
            ++pinNode;
        }
        circuit.components.push_back(std::move(part));
    }

    // The first name on a net is its name; a second one is a short between two supplies.
    void NameGlobalNets() {
        // Globals are visited in order of first appearance, so the earliest name that reaches a
        // root names it. globals no longer grows here, so the stored pointers stay valid.
        for (const GlobalName& global : globals) {
            int root = nodes.Find(global.node);
            auto [entry, added] = rootNames.try_emplace(root, &global);
            if (!added) {
                circuit.netFindings.push_back(FormatText(
                    "Net names \"%s\" and \"%s\" are joined: the net is called \"%s\"",
                    entry->second->name.c_str(), global.name.c_str(), entry->second->name.c_str()));
            }
            // A root is ground when any name joined to it is ground.
            rootGround[root] = rootGround[root] || global.ground;
        }
    }

    void GatherNets() {
        // Indexed by root node; -1 means no net has been made for that root yet.
        std::vector<int> netOfRoot(nodes.Count(), -1);
        int componentIndex = 0;
        for (CircuitComponent& part : circuit.components) {
            for (size_t i = 0; i < part.pinNets.size(); ++i) {
                // Pin numbers count from 1 in the component's pin order.
                CircuitPin pin{componentIndex, static_cast<int>(i) + 1};
                if (part.pinNets[i] < 0) {
                    circuit.unconnected.push_back(pin);
                    continue;
                }
                int root = nodes.Find(part.pinNets[i]);
                int& net = netOfRoot[static_cast<size_t>(root)];
                // A net is made when the first pin reaches its root, which keeps nets in
                // pin-appearance order. A global root takes its name now, and other nets are named
                // in NameLocalNets. A global name that reaches no part pin makes no net.
                if (net < 0) {
                    net = static_cast<int>(circuit.nets.size());
                    CircuitNet fresh;
                    auto named = rootNames.find(root);
                    if (named != rootNames.end()) {
                        fresh.name = named->second->name;
                        fresh.global = true;
                        fresh.ground = rootGround[root];
                    }
                    circuit.nets.push_back(std::move(fresh));
                }
                // The entry's node number is replaced by the net's index.
                part.pinNets[i] = net;
                circuit.nets[static_cast<size_t>(net)].pins.push_back(pin);
            }
            ++componentIndex;
        }
    }

    // N001, N002, ... in net order; a name a symbol already gave is skipped.
    void NameLocalNets() {
        int number = 0;
        for (CircuitNet& net : circuit.nets) {
            if (net.global) {
                continue;
            }
            // One counter runs across the local nets, and any name in globalIndex is skipped. If a
            // symbol is titled "N002", the local nets become N001, N003, and so on.
            do {
                net.name = FormatText("N%03d", ++number);
            } while (globalIndex.count(net.name) != 0);
        }
    }

    void ReportDuplicateReferences() {
        // One page entry per component, so the vector's size is the component count for that
        // reference.
        std::map<std::string, std::vector<int>> pagesOfReference;
        for (const CircuitComponent& part : circuit.components) {
            pagesOfReference[part.reference].push_back(part.page);
        }
        // In the order the first of each appears, so the report reads like the document.
        std::vector<const std::string*> reported;
        std::set<std::string> seen;
        for (const CircuitComponent& part : circuit.components) {
            auto found = pagesOfReference.find(part.reference);
            // seen makes each duplicated reference reported once, at the point where it first
            // appears.
            if (found->second.size() > 1 && seen.insert(part.reference).second) {
                reported.push_back(&found->first);
            }
        }
        for (const std::string* reference : reported) {
            const std::vector<int>& pages = pagesOfReference[*reference];
            std::vector<int> distinct;
            // Pages are kept in first-appearance order without repeats. R1 on pages 1, 1 and 3
            // gives "(3 components) on pages \"Page 1\", \"Page 3\"".
            for (int page : pages) {
                if (std::find(distinct.begin(), distinct.end(), page) == distinct.end()) {
                    distinct.push_back(page);
                }
            }
            std::string where;
            for (int page : distinct) {
                where += where.empty() ? "" : ", ";
                where += "\"" + circuit.pageNames[static_cast<size_t>(page)] + "\"";
            }
            circuit.findings.push_back(
                FormatText("Duplicate reference %s (%zu components) on %s %s", reference->c_str(),
                           pages.size(), distinct.size() > 1 ? "pages" : "page", where.c_str()));
        }
    }

    Circuit& circuit;
    NodeSets nodes;
    PointNumbering numbering;
    // Role cache, keyed by type pointer.
    std::unordered_map<const CComponentType*, CircuitRole> roles;
    std::vector<GlobalName> globals;
    // Maps a global name to its index in globals; NameLocalNets also reads it to skip names
    // already taken.
    std::unordered_map<std::string, int> globalIndex;
    // Maps a root node to the global name that named it first.
    std::unordered_map<int, const GlobalName*> rootNames;
    std::unordered_map<int, bool> rootGround;
};

} // namespace

// A number outside 1 to the pin count gives an empty name.
std::string CircuitComponent::PinName(int pinNumber) const {
    if (pinNumber < 1 || static_cast<size_t>(pinNumber) > pins.size()) {
        return {};
    }
    const CConnectionPoint* pin = pins[static_cast<size_t>(pinNumber) - 1];
    std::string name = JoinWords(Words(pin->innerText), 0);
    return name.empty() ? JoinWords(Words(pin->outerText), 0) : name;
}

Circuit BuildCircuit(const CDiagram& diagram) {
    Circuit circuit;
    int number = 0;
    for (const CPage* page : diagram.pages) {
        ++number;
        // Page names are filled in before any page is added, because AddPart's findings quote
        // them. Unnamed pages are numbered from 1.
        circuit.pageNames.push_back(page->name.empty() ? FormatText("Page %d", number)
                                                       : page->name);
    }
    CircuitBuilder builder(circuit);
    int index = 0;
    for (const CPage* page : diagram.pages) {
        builder.AddPage(*page, index++);
    }
    builder.Finish();
    return circuit;
}

std::string PinLabel(const Circuit& circuit, const CircuitPin& pin) {
    // Component 0 with reference "R1" and pin 2 gives "R1.2".
    return FormatText(
        "%s.%d", circuit.components[static_cast<size_t>(pin.component)].reference.c_str(), pin.pin);
}
