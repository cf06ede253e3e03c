// The connectivity of small pages, seen through the text netlist and the findings.
#include "circuit/circuit.h"
#include "circuit/netlistwriters.h"
#include "circuitfixture.h"
#include "model/messages.h"
#include "persist/documentfile.h"

#include <functional>

namespace {

// One table row: name labels the row in SCOPED_TRACE, build draws the page, netlist is the
// expected text output, and findings are the circuit findings followed by the net findings, in
// that order.
struct NetlistCase {
    const char* name;
    std::function<void(CircuitDocument&)> build;
    const char* netlist;
    std::vector<std::string> findings;
};

// A 5 V source across two resistors in series, the lower end grounded.
void Divider(CircuitDocument& d) {
    // The title splits into reference "V1" and value "5".
    CComponent* v1 = d.Part("DC source", "V1 5");
    CComponent* r1 = d.Part("Resistor", "R1 10k", 100, 0);
    CComponent* r2 = d.Part("Resistor", "R2 10k", 200, 0);
    CComponent* gnd = d.Part("Ground", "", 0, 100);
    // One vertex carries three wires: R2's lower pin, the source's minus pin and the ground pin
    // all end up on GND.
    CVertex* bottom = d.Vertex(20, 90);
    d.Wire(d.Pin(v1, 1), d.Pin(r1, 1));
    d.Wire(d.Pin(r1, 2), d.Pin(r2, 1));
    d.Wire(d.Pin(r2, 2), bottom);
    d.Wire(d.Pin(v1, 2), bottom);
    d.Wire(bottom, d.Pin(gnd, 1));
}

// The vector is a function-local static, built once on the first call. Each build lambda runs
// again on a fresh document for every use.
const std::vector<NetlistCase>& Cases() {
    static const std::vector<NetlistCase> cases = {
        {"divider", Divider, "N001 V1.1 R1.1\nGND V1.2 R2.2\nN002 R1.2 R2.1\n", {}},
        {"junction of three wires",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             CComponent* r2 = d.Part("Resistor", "R2 1k", 100, 0);
             CComponent* r3 = d.Part("Resistor", "R3 1k", 0, 100);
             // A single vertex joins three wires, so all three pins form one net. The pins that no
             // wire touches are listed together under "(unconnected)".
             CVertex* junction = d.Vertex(80, 50);
             d.Wire(d.Pin(r1, 2), junction);
             d.Wire(junction, d.Pin(r2, 1));
             d.Wire(junction, d.Pin(r3, 1));
         },
         "N001 R1.2 R2.1 R3.1\n(unconnected) R1.1 R2.2 R3.2\n",
         {}},
        {"wire through free vertices",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             CComponent* r2 = d.Part("Resistor", "R2 1k", 300, 300);
             CVertex* a = d.Vertex(100, 10);
             CVertex* b = d.Vertex(100, 200);
             CVertex* c = d.Vertex(300, 200);
             d.Wire(d.Pin(r1, 2), a);
             d.Wire(a, b);
             // This wire runs from c to b, against the drawing order of the chain, and the net
             // still forms, so wire direction does not matter.
             d.Wire(c, b);
             d.Wire(c, d.Pin(r2, 1));
             d.Wire(d.Pin(r1, 1), d.Pin(r2, 2));
         },
         "N001 R1.1 R2.2\nN002 R1.2 R2.1\n",
         {}},
        {"two pages joined by Ground",
         [](CircuitDocument& d) {
             // The last argument is the page number. The two Ground parts sit on separate pages
             // with no wire between them, yet their pins meet in one GND net.
             CComponent* r1 = d.Part("Resistor", "R1 1k", 0, 0, 1);
             CComponent* g1 = d.Part("Ground", "", 0, 100, 1);
             d.Wire(d.Pin(r1, 2), d.Pin(g1, 1), 1);
             CComponent* r2 = d.Part("Resistor", "R2 1k", 0, 0, 2);
             CComponent* g2 = d.Part("Ground", "", 0, 100, 2);
             d.Wire(d.Pin(r2, 1), d.Pin(g2, 1), 2);
         },
         "GND R1.2 R2.1\n(unconnected) R1.1 R2.2\n",
         {}},
        {"an unconnected pin and a wire that ends nowhere",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             // A wire that ends at a free vertex still puts R1.1 on a net of its own (N001)
             // instead of the unconnected list.
             d.Wire(d.Pin(r1, 1), d.Vertex(-50, 10));
         },
         "N001 R1.1\n(unconnected) R1.2\n",
         {}},
        {"a note without pins, an untitled logo and a titled flowchart box",
         [](CircuitDocument& d) {
             // The note's inner text looks like a reference, but the note never shows up in the
             // netlist.
             CComponent* note = d.Part("Note", "");
             note->innerText = "R9 is not a part";
             d.Part("Logo", "", 200, 0);
             CComponent* box = d.Part("Box", "Stage 1", 300, 0);
             CComponent* r1 = d.Part("Resistor", "R1 1k", 0, 200);
             CComponent* r2 = d.Part("Resistor", "R2 1k", 100, 200);
             d.Wire(d.Pin(r1, 2), d.Pin(r2, 1));
             // The box gets a pin wired to R2, which gives R2.2 its own named net N002. The box
             // itself is not listed as a node, and neither the untitled logo nor the box raises a
             // finding.
             d.Wire(box->AddPin(0, 10), d.Pin(r2, 2));
         },
         "N001 R1.2 R2.1\nN002 R2.2\n(unconnected) R1.1\n",
         {}},
        {"a duplicate reference",
         [](CircuitDocument& d) {
             CComponent* a = d.Part("Resistor", "R1 1k");
             // Two parts titled R1 on page 1 are wired to each other and a third R1 sits on page
             // 2. All three still appear, and the single finding counts them and names both pages.
             CComponent* b = d.Part("Resistor", "R1 2k", 100, 0);
             d.Wire(d.Pin(a, 2), d.Pin(b, 1));
             d.Part("Resistor", "R1 3k", 0, 0, 2);
         },
         "N001 R1.2 R1.1\n(unconnected) R1.1 R1.2 R1.1 R1.2\n",
         {"Duplicate reference R1 (3 components) on pages \"Page 1\", \"Page 2\""}},
        {"supplies named by title or by type, and a name symbols took skipped",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             CComponent* r2 = d.Part("Resistor", "R2 1k", 100, 0);
             // "+5V" names its net after the title, and the untitled VCC takes the type name. The
             // third supply claims "N001", so numbering skips it: the R1–R2 net becomes N002 and
             // R3's open-ended wire becomes N003.
             CComponent* plus = d.Part("VCC", "+5V", 0, -50);
             CComponent* vcc = d.Part("VCC", "", 100, -50);
             CComponent* named = d.Part("VCC", "N001", 200, -50);
             CComponent* r3 = d.Part("Resistor", "R3 1k", 200, 0);
             d.Wire(d.Pin(r1, 1), d.Pin(plus, 1));
             d.Wire(d.Pin(r2, 1), d.Pin(vcc, 1));
             d.Wire(d.Pin(r1, 2), d.Pin(r2, 2));
             d.Wire(d.Pin(r3, 1), d.Pin(named, 1));
             d.Wire(d.Pin(r3, 2), d.Vertex(300, 10));
         },
         "+5V R1.1\nN002 R1.2 R2.2\nVCC R2.1\nN001 R3.1\nN003 R3.2\n",
         {}},
        {"two supplies on one net",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             // VCC and Ground land on one rail. The net keeps "VCC", and the joining is reported
             // among the net findings.
             CComponent* vcc = d.Part("VCC", "");
             CComponent* gnd = d.Part("Ground", "");
             CVertex* rail = d.Vertex(0, 50);
             d.Wire(d.Pin(r1, 1), rail);
             d.Wire(rail, d.Pin(vcc, 1));
             d.Wire(rail, d.Pin(gnd, 1));
         },
         "VCC R1.1\n(unconnected) R1.2\n",
         {"Net names \"VCC\" and \"GND\" are joined: the net is called \"VCC\""}},
        {"a part without a title",
         [](CircuitDocument& d) {
             CComponent* r1 = d.Part("Resistor", "R1 1k");
             // The untitled resistor is dropped with a finding, so its pin leaves R1.2 alone on
             // N001.
             CComponent* untitled = d.Part("Resistor", "", 100, 0);
             d.Wire(d.Pin(r1, 2), d.Pin(untitled, 1));
         },
         "N001 R1.2\n(unconnected) R1.1\n",
         {"Component of type \"Resistor\" on page \"Page 1\" has no title: it is left out"}},
    };
    return cases;
}

TEST(Connectivity, SmallPagesGiveTheNetsTheirWiresMake) {
    for (const NetlistCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        CircuitDocument document;
        test.build(document);
        Circuit circuit = BuildCircuit(document.diagram);
        EXPECT_EQ(WriteTextNetlist(circuit), test.netlist);
        std::vector<std::string> findings = circuit.findings;
        // Net findings go after the circuit findings, matching the order of each expected list.
        findings.insert(findings.end(), circuit.netFindings.begin(), circuit.netFindings.end());
        EXPECT_EQ(findings, test.findings);
        // The same document always gives the same names.
        EXPECT_EQ(WriteTextNetlist(BuildCircuit(document.diagram)), test.netlist);
    }
}

TEST(Connectivity, ReferenceAndValueComeFromTheTitleOrTheInnerText) {
    CircuitDocument document;
    // Runs of spaces and tabs collapse to single spaces and the ends are trimmed: the first word
    // is the reference and the rest, "2k2 1%", is the value.
    document.Part("Resistor", "  R1   2k2 \t 1%  ");
    CComponent* oneWord = document.Part("Resistor", "R2");
    // With a one-word title the value comes from the inner text, without its trailing CR LF.
    oneWord->innerText = "4R7\r\n";
    // A one-word title with no inner text gives an empty value.
    document.Part("Resistor", "R3");
    Circuit circuit = BuildCircuit(document.diagram);
    // The components keep the order in which they were drawn, which the indexes below rely on.
    ASSERT_EQ(circuit.components.size(), 3u);
    EXPECT_EQ(circuit.components[0].reference, "R1");
    EXPECT_EQ(circuit.components[0].value, "2k2 1%");
    EXPECT_EQ(circuit.components[1].value, "4R7");
    EXPECT_EQ(circuit.components[2].value, "");
    EXPECT_EQ(circuit.components[0].type->name, "Resistor");
}

TEST(Connectivity, TheDemosAmplifierGivesTheNetsItsDrawingShows) {
    CComponentLibrary library;
    // Uses the built components.lib instead of the default library, so the demo's parts resolve to
    // the shipped types.
    ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    CDiagram diagram(&library);
    ASSERT_TRUE(LoadDocumentFile(diagram, std::string(ORV_SOURCE_DIR) + "/examples/demo.xml"));
    Circuit circuit = BuildCircuit(diagram);
    // Mains through the fuse into the transformer, the bridge, the reservoir capacitor and its
    // rail, the power LED, the op-amp stage with its feedback, the emitter follower and the
    // loudspeaker; the block diagram on page 2 is no circuit.
    EXPECT_EQ(WriteTextNetlist(circuit), "N001 J1.1 F1.1\n"
                                         "N002 J1.2 T1.2\n"
                                         "N003 F1.2 T1.1\n"
                                         "N004 T1.3 D1.1 D2.2\n"
                                         "N005 T1.4 D3.1 D4.2\n"
                                         "N006 D1.2 D3.2 C1.1 R1.1 Q1.2\n"
                                         "GND D2.1 D4.1 C1.2 D5.2 J2.2 R2.2 R4.1 R5.2 LS1.2\n"
                                         "N007 R1.2 D5.1\n"
                                         "N008 J2.1 C2.1\n"
                                         "N009 C2.2 U1.2 R2.1\n"
                                         "N010 U1.1 R3.1 R4.2\n"
                                         "N011 U1.3 R3.2 Q1.1\n"
                                         "N012 Q1.3 R5.1 C3.1\n"
                                         "N013 C3.2 LS1.1\n");
    // The demo is expected to build with no findings of either kind.
    EXPECT_TRUE(circuit.findings.empty());
    EXPECT_TRUE(circuit.netFindings.empty());
}

} // namespace
