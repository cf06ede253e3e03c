// The netlist and bill-of-materials writers on small circuits, and the text rules they share.
#include "circuit/circuit.h"
#include "circuit/circuitrole.h"
#include "circuit/naturalorder.h"
#include "circuit/netlistwriters.h"
#include "circuit/spicevalue.h"
#include "circuitfixture.h"
#include "persist/documentfile.h"

#include <algorithm>
#include <set>

namespace {

TEST(SpiceValue, ResistorNotationMultipliersAndUnits) {
    // Resistor notation uses the multiplier letter as the decimal point ("2k2" is 2.2k), and R
    // marks no multiplier. "M" becomes "Meg" while "m" stays milli. The units F, V, ohm and Hz are
    // dropped, so "1F" is 1 but "1f" stays femto. A comma decimal becomes a point. Text that is
    // not a number passes through unchanged, as do "1." and "-5".
    const std::pair<const char*, const char*> cases[] = {
        {"2k2", "2.2k"},
        {"4R7", "4.7"},
        {"1u5", "1.5u"},
        {"0R1", "0.1"},
        {"2M2", "2.2Meg"},
        {"1M", "1Meg"},
        {"4m7", "4.7m"},
        {"1\xB5"
         "5",
         "1.5u"},
        {"10k", "10k"},
        {"470", "470"},
        {"2200u", "2200u"},
        {"100nF", "100n"},
        {"10uF", "10u"},
        {"5 V", "5"},
        {"5V", "5"},
        {"8 ohm", "8"},
        {"10R", "10"},
        {"1.5k", "1.5k"},
        {"1,5k", "1.5k"},
        {"2 MHz", "2Meg"},
        {"1Meg", "1Meg"},
        {"1F", "1"},
        {"1f", "1f"},
        {"TL071", "TL071"},
        {"BD139", "BD139"},
        {"DC 5", "DC 5"},
        {"230 V~", "230 V~"},
        {"2x12 V", "2x12 V"},
        {"", ""},
        {"1.", "1."},
        {"-5", "-5"},
    };
    for (const auto& [value, expected] : cases) {
        // Streaming the input names the failing case.
        EXPECT_EQ(ToSpiceValue(value), expected) << value;
    }
}

TEST(NaturalOrder, NumbersCompareAsNumbers) {
    // Lower case "r3", leading zero "R02", a bare "R", a suffix "U1A" and a repeated "R1" each
    // test a different tie or digit rule.
    std::vector<std::string> references = {"R10", "r3",  "C1", "R2", "R1",
                                           "R02", "U1A", "R",  "U1", "R1"};
    std::sort(references.begin(), references.end(), NaturalLess);
    // R10 comes after r3 because 10 > 3, and r3 falls among the R's regardless of case. The bare R
    // comes before R1, U1 before U1A, and R02 comes before R2 although both hold 2.
    EXPECT_EQ(references, (std::vector<std::string>{"C1", "R", "R1", "R1", "R02", "R2", "r3", "R10",
                                                    "U1", "U1A"}));
}

TEST(CircuitRole, DefaultsOfTheDefaultLibrary) {
    struct Expected {
        const char* type;
        CircuitRole::Kind kind;
        const char* prefix;
        std::vector<int> order;
    };
    // The kind, prefix and node order expected for each default type. Connector 2 is a part with
    // no SPICE prefix, which the SPICE writer turns into a comment line. Ground joins a global
    // net, and Box and Note are not part of the circuit.
    const Expected cases[] = {
        {"Resistor", CircuitRole::PART, "R", {}},
        {"Capacitor polarised", CircuitRole::PART, "C", {}},
        {"Inductor", CircuitRole::PART, "L", {}},
        {"LED", CircuitRole::PART, "D", {}},
        {"NPN transistor", CircuitRole::PART, "Q", {2, 1, 3}},
        {"PNP transistor", CircuitRole::PART, "Q", {3, 1, 2}},
        {"N-MOSFET", CircuitRole::PART, "M", {2, 1, 3, 3}},
        {"DC source", CircuitRole::PART, "V", {}},
        {"Current source", CircuitRole::PART, "I", {2, 1}},
        {"Op-amp", CircuitRole::PART, "X", {2, 1, 3}},
        {"IC", CircuitRole::PART, "X", {}},
        {"Connector 2", CircuitRole::PART, "", {}},
        {"Ground", CircuitRole::GLOBAL_NET, "", {}},
        {"Box", CircuitRole::NONE, "", {}},
        {"Note", CircuitRole::NONE, "", {}},
    };
    for (const Expected& expected : cases) {
        SCOPED_TRACE(expected.type);
        const CComponentType* type = DefaultLibrary().FindType(expected.type);
        ASSERT_NE(type, nullptr);
        CircuitRole role = CircuitRoleOf(*type);
        EXPECT_EQ(role.kind, expected.kind);
        EXPECT_EQ(role.spicePrefix, expected.prefix);
        EXPECT_EQ(role.pinOrder, expected.order);
    }
    // A library entry's own attributes win over the defaults.
    CComponentType resistor = *DefaultLibrary().FindType("Resistor");
    resistor.spicePrefix = "";
    EXPECT_EQ(CircuitRoleOf(resistor).spicePrefix, "");
    CComponentType box = *DefaultLibrary().FindType("Box");
    // Giving a box a prefix is enough to turn it into a PART with the given pin order.
    box.spicePrefix = "X";
    box.pinOrder = std::vector<int>{2, 1};
    CircuitRole boxRole = CircuitRoleOf(box);
    EXPECT_EQ(boxRole.kind, CircuitRole::PART);
    EXPECT_EQ(boxRole.pinOrder, (std::vector<int>{2, 1}));
}

// Every kind of SPICE line: elements with their node order, a prefix put in front, a comment
// for a part SPICE has no element for, names it cannot carry, a pin connected to nothing.
TEST(SpiceNetlist, ElementsNodesAndProblems) {
    CircuitDocument d;
    // The battery's reference "B1" gains the prefix V in front (VB1), and its value "9V" becomes
    // 9.
    CComponent* battery = d.Part("Battery", "B1 9V");
    CComponent* q1 = d.Part("NPN transistor", "Q1 BC547", 100, 0);
    CComponent* r1 = d.Part("Resistor", "R(1) 4k7", 200, 0);
    CComponent* j1 = d.Part("Connector 2", "J1 input", 300, 0);
    // The supply's title contains a space, so the net name is rewritten as "+9_V" with a finding.
    CComponent* supply = d.Part("VCC", "+9 V", 0, -50);
    CComponent* gnd = d.Part("Ground", "", 0, 100);
    d.Wire(d.Pin(battery, 1), d.Pin(supply, 1));
    d.Wire(d.Pin(battery, 2), d.Pin(gnd, 1));
    d.Wire(d.Pin(q1, 2), d.Pin(r1, 2));
    d.Wire(d.Pin(r1, 1), d.Pin(j1, 1));
    // With node order {2,1,3}, Q1 lists pin 2 (on N001 with R1), then the open pin 1 as NC_Q1_1,
    // then pin 3, which has a net of its own (N002) through a free vertex.
    d.Wire(d.Pin(q1, 3), d.Vertex(130, 80));
    std::vector<std::string> findings;
    // Findings are added to the vector passed by reference, separately from the deck text.
    std::string deck = WriteSpiceNetlist(BuildCircuit(d.diagram), "Test deck", findings);
    EXPECT_EQ(deck, "* Test deck\n"
                    "VB1 +9_V 0 9\n"
                    "Q1 N001 NC_Q1_1 N002 BC547\n"
                    "R_1_ N003 N001 4.7k\n"
                    "* J1 N003 NC_J1_2 input (Connector 2: no SPICE element)\n"
                    ".end\n");
    EXPECT_EQ(findings,
              (std::vector<std::string>{
                  "Net name \"+9 V\" holds characters SPICE cannot carry: written as +9_V",
                  "Reference \"R(1)\" on page \"Page 1\" holds characters SPICE cannot carry: "
                  "written as R_1_"}));
}

TEST(SpiceNetlist, APinOrderBeyondThePinsIsACommentAndAFinding) {
    CircuitDocument d;
    CComponent* ic = d.Part("IC", "U1 NE555");
    ic->AddPin(0, 10);
    // custom is a local copy that ic->type points at. It lives until the end of the test, past
    // both BuildCircuit and the writer.
    CComponentType custom = *ic->type;
    custom.pinOrder = std::vector<int>{1, 2};
    ic->type = &custom;
    std::vector<std::string> findings;
    std::string deck = WriteSpiceNetlist(BuildCircuit(d.diagram), "t", findings);
    // The order names pin 2 of a one-pin IC, so the part is written as a comment line and
    // reported.
    EXPECT_EQ(deck, "* t\n* U1 NC_U1_1 NE555 (IC: its pin order names pin 2 of 1)\n.end\n");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("names pin 2"), std::string::npos) << findings[0];
}

// Parentheses balance outside strings, and every node names a component of the list.
void ExpectWellFormedKicad(const std::string& text) {
    int depth = 0;
    bool inString = false;
    std::set<std::string> references;
    std::vector<std::string> nodeReferences;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '(') {
            ++depth;
            for (const char* head : {"(comp (ref \"", "(node (ref \""}) {
                std::string prefix = head;
                // Compares in place at the opening parenthesis to catch the start of a component
                // or node entry.
                if (text.compare(i, prefix.size(), prefix) == 0) {
                    size_t start = i + prefix.size();
                    // The reference runs up to the next quote. Escaped quotes inside a reference
                    // are not handled here.
                    std::string reference = text.substr(start, text.find('"', start) - start);
                    // The second character of the prefix, 'c' for "(comp" or 'n' for "(node",
                    // tells the two lists apart.
                    if (prefix[1] == 'c') {
                        references.insert(reference);
                    } else {
                        nodeReferences.push_back(reference);
                    }
                }
            }
        } else if (c == ')') {
            --depth;
            // A fatal assertion in a void helper ends the scan at the first parenthesis that
            // closes too much.
            ASSERT_GE(depth, 0) << "at " << i;
        }
    }
    EXPECT_FALSE(inString);
    EXPECT_EQ(depth, 0);
    // At least one node is required, so an empty net list cannot pass unnoticed.
    EXPECT_FALSE(nodeReferences.empty());
    for (const std::string& reference : nodeReferences) {
        EXPECT_EQ(references.count(reference), 1u) << reference;
    }
}

TEST(KicadNetlist, ComponentsAndNetsWithEscapedStrings) {
    CircuitDocument d;
    CComponent* r1 = d.Part("Resistor", "R1 10k");
    // The value holds a backslash, which must come out doubled inside the quoted KiCad string.
    CComponent* u1 = d.Part("IC", "U1 back\\slash", 100, 0);
    CConnectionPoint* in = u1->AddPin(0, 10);
    in->innerText = "IN";
    u1->AddPin(0, 20);
    d.Wire(d.Pin(r1, 2), in);
    // The source path with a space and parentheses must stay inside one quoted string.
    std::string text = WriteKicadNetlist(BuildCircuit(d.diagram), "/tmp/a (b).xml");
    // Each open pin gets its own net named "unconnected-(Ref-PadN)", and a pin with inner text
    // gets a pinfunction.
    EXPECT_EQ(text, "(export (version \"E\")\n"
                    "  (design\n"
                    "    (source \"/tmp/a (b).xml\")\n"
                    "    (tool \"Orv\"))\n"
                    "  (components\n"
                    "    (comp (ref \"R1\")\n"
                    "      (value \"10k\")\n"
                    "      (libsource (lib \"orv\") (part \"Resistor\") (description \"\"))\n"
                    "      (sheetpath (names \"/Page 1/\") (tstamps \"/\")))\n"
                    "    (comp (ref \"U1\")\n"
                    "      (value \"back\\\\slash\")\n"
                    "      (libsource (lib \"orv\") (part \"IC\") (description \"\"))\n"
                    "      (sheetpath (names \"/Page 1/\") (tstamps \"/\"))))\n"
                    "  (nets\n"
                    "    (net (code \"1\") (name \"N001\")\n"
                    "      (node (ref \"R1\") (pin \"2\"))\n"
                    "      (node (ref \"U1\") (pin \"1\") (pinfunction \"IN\")))\n"
                    "    (net (code \"2\") (name \"unconnected-(R1-Pad1)\")\n"
                    "      (node (ref \"R1\") (pin \"1\")))\n"
                    "    (net (code \"3\") (name \"unconnected-(U1-Pad2)\")\n"
                    "      (node (ref \"U1\") (pin \"2\")))))\n");
    ExpectWellFormedKicad(text);
}

TEST(KicadNetlist, TheDemoIsWellFormed) {
    CComponentLibrary library;
    ASSERT_TRUE(library.Load(std::string(ORV_BUILD_DIR) + "/components.lib"));
    CDiagram diagram(&library);
    ASSERT_TRUE(LoadDocumentFile(diagram, std::string(ORV_SOURCE_DIR) + "/examples/demo.xml"));
    ExpectWellFormedKicad(WriteKicadNetlist(BuildCircuit(diagram), "demo.xml"));
}

TEST(BillOfMaterials, OneRowPerTypeAndValueInNaturalOrder) {
    CircuitDocument d;
    // Out-of-order resistors, a separate "Resistor US" type with the same value as R3, and a
    // connector on page 2 whose value holds a comma and a byte above 127. The Ground part must not
    // appear.
    d.Part("Resistor", "R10 10k");
    d.Part("Resistor", "R2 10k");
    d.Part("Capacitor", "C1 100n");
    d.Part("Resistor", "R1 10k");
    d.Part("Resistor", "R3 4k7");
    d.Part("Resistor US", "R4 4k7");
    d.Part("Connector 2", "J1 x, y\xE9", 0, 0, 2);
    d.Part("Ground", "");
    // Rows end in CR LF, and fields holding a comma are quoted. The connector's single byte comes
    // out as two bytes, re-encoded as UTF-8.
    EXPECT_EQ(WriteBillOfMaterials(BuildCircuit(d.diagram)), "Type,Value,Quantity,References\r\n"
                                                             "Capacitor,100n,1,C1\r\n"
                                                             "Connector 2,\"x, y\xC3\xA9\",1,J1\r\n"
                                                             "Resistor,10k,3,\"R1, R2, R10\"\r\n"
                                                             "Resistor,4k7,1,R3\r\n"
                                                             "Resistor US,4k7,1,R4\r\n");
}

TEST(NetlistFormat, NamesAndExtensions) {
    NetlistFormat format = NetlistFormat::TEXT;
    EXPECT_TRUE(NetlistFormatFromName("spice", format));
    EXPECT_EQ(format, NetlistFormat::SPICE);
    // Format names are matched case-sensitively, but file extensions are not, as ".CIR" shows.
    EXPECT_FALSE(NetlistFormatFromName("SPICE", format));
    EXPECT_EQ(NetlistFormatForFileName("/a/b.CIR"), NetlistFormat::SPICE);
    EXPECT_EQ(NetlistFormatForFileName("b.sp"), NetlistFormat::SPICE);
    EXPECT_EQ(NetlistFormatForFileName("b.net"), NetlistFormat::KICAD);
    EXPECT_EQ(NetlistFormatForFileName("b.txt"), NetlistFormat::TEXT);
    // Only the last path component's extension counts, so a folder named ".net" gives the text
    // format.
    EXPECT_EQ(NetlistFormatForFileName("/a.net/b"), NetlistFormat::TEXT);
}

} // namespace
