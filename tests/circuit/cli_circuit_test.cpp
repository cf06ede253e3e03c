// orv-cli netlist and bom, read back by the programs their files are for.
#include "circuitfixture.h"
#include "persist/documentfile.h"
#include "render/exporttesthelpers.h"

namespace {

// Both paths come from build definitions, so the tests run the orv-cli binary built next to them
// and the demo from the source tree, whatever the working directory.
const std::string cli = std::string(ORV_BUILD_DIR) + "/orv-cli";
const std::string demo = std::string(ORV_SOURCE_DIR) + "/examples/demo.xml";

// Saves the document as a file of the folder.
std::string Save(CircuitDocument& document, const TempFolder& folder, const char* name) {
    std::string path = folder / name;
    // EXPECT rather than ASSERT because gtest's fatal assertions return from the function, which
    // only compiles in a void function. A failed save is still reported, and the path is returned
    // anyway, so the command that reads it fails too.
    EXPECT_TRUE(SaveDocumentFile(document.diagram, path));
    return path;
}

TEST(CliNetlist, SpiceDeckOfADividerSimulatesToHalfTheSupply) {
    TempFolder folder;
    CircuitDocument document;
    CComponent* v1 = document.Part("DC source", "V1 5 V");
    CComponent* r1 = document.Part("Resistor", "R1 10k", 100, 0);
    CComponent* r2 = document.Part("Resistor", "R2", 200, 0);
    // R2's title holds only the reference, so its value has to come from the inner text; the deck
    // below shows it as "10k".
    r2->innerText = "10k";
    CComponent* gnd = document.Part("Ground", "", 0, 100);
    // The vertex joins R2 pin 2, V1 pin 2 and the ground pin into one net, which SPICE must write
    // as node 0.
    CVertex* bottom = document.Vertex(20, 90);
    document.Wire(document.Pin(v1, 1), document.Pin(r1, 1));
    document.Wire(document.Pin(r1, 2), document.Pin(r2, 1));
    document.Wire(document.Pin(r2, 2), bottom);
    document.Wire(document.Pin(v1, 2), bottom);
    document.Wire(bottom, document.Pin(gnd, 1));
    std::string in = Save(document, folder, "divider.xml");
    std::string deck = folder / "divider.cir";

    // A run without problems prints nothing, so any output at all fails the test.
    CommandResult run = RunCommand(cli + " netlist --format spice " + in + " " + deck);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    std::string text = ReadWholeFile(deck);
    // The title line is the input file name. V1's "5 V" loses its unit and becomes 5. Nets without
    // a name are numbered N001, N002, and ground is written as 0.
    EXPECT_EQ(text, "* divider.xml\nV1 N001 0 5\nR1 N001 N002 10k\nR2 N002 0 10k\n.end\n");

    // The middle node at half of 5 V, as the simulator works it out.
    std::string control = ".control\nop\nprint v(N002)\n.endc\n";
    // The last ".end" is found with rfind and the block goes in front of it. The insert changes
    // text in place and returns it, so the written deck is the modified text.
    WriteWholeFile(deck, text.insert(text.rfind(".end"), control));
    // Batch mode without .print lines ends with status 1 even when all went well: the output
    // tells.
    CommandResult simulated = RunCommand("cd " + folder.path + " && ngspice -b divider.cir");
    // "rror" matches both "Error" and "error" in the simulator's messages.
    EXPECT_EQ(simulated.output.find("rror"), std::string::npos) << simulated.output;
    // ngspice prints node names in lower case. The worked value is 5 V × 10k / (10k + 10k) = 2.5
    // V.
    EXPECT_NE(simulated.output.find("v(n002) = 2.500000e+00"), std::string::npos)
        << simulated.output;
}

TEST(CliNetlist, FormatsOfTheDemo) {
    TempFolder folder;
    CommandResult text = RunCommand(cli + " netlist " + demo + " " + (folder / "demo.txt"));
    ASSERT_EQ(text.status, 0) << text.output;
    // rfind with start position 0 can only match at the beginning, so this checks that the text
    // netlist starts with the fuse net.
    EXPECT_EQ(ReadWholeFile(folder / "demo.txt").rfind("N001 J1.1 F1.1\n", 0), 0u);

    CommandResult kicad =
        RunCommand(cli + " netlist --format kicad " + demo + " " + (folder / "demo.net"));
    ASSERT_EQ(kicad.status, 0) << kicad.output;
    EXPECT_NE(ReadWholeFile(folder / "demo.net").find("(comp (ref \"U1\")"), std::string::npos);

    CommandResult spice =
        RunCommand(cli + " netlist --format spice " + demo + " " + (folder / "demo.cir"));
    ASSERT_EQ(spice.status, 0) << spice.output;
    std::string deck = ReadWholeFile(folder / "demo.cir");
    // Each line only has to appear somewhere in the deck. J1 has no SPICE element, so it shows up
    // as a comment line, and C1's second pin is on ground, node 0.
    for (const char* line : {"* Orv demo\n", "R1 N006 N007 2.2k\n", "XU1 N009 N010 N011 TL071\n",
                             "Q1 N006 N011 N012 BD139\n", "* J1 N001 N002 230 V~ (Connector 2:",
                             "C1 N006 0 2200u\n", ".end\n"}) {
        EXPECT_NE(deck.find(line), std::string::npos) << line << " in\n" << deck;
    }
}

// The resistors are created out of order (R10, R2, R1) so the output proves the natural sort. The
// connector's value "a, b" holds a comma, which only survives as one field if the CSV quotes it.
TEST(CliBom, CsvReadsBackWithPythonsCsvModule) {
    TempFolder folder;
    CircuitDocument document;
    document.Part("Resistor", "R10 10k");
    document.Part("Resistor", "R2 10k");
    document.Part("Resistor", "R1 10k");
    document.Part("Connector 2", "J1 a, b");
    std::string in = Save(document, folder, "bom.xml");
    CommandResult run = RunCommand(cli + " bom " + in + " " + (folder / "bom.csv"));
    ASSERT_EQ(run.status, 0) << run.output;
    // The script joins fields with ';' and rows with '|', so a badly quoted field shows up as an
    // extra ';' in the compared string.
    std::string script = "import csv,sys\n"
                         "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                         "print('|'.join(';'.join(r) for r in rows))\n";
    WriteWholeFile(folder / "read.py", script);
    CommandResult read = RunCommand("python3 " + (folder / "read.py") + " " + (folder / "bom.csv"));
    ASSERT_EQ(read.status, 0) << read.output;
    // The trailing newline comes from Python's print.
    EXPECT_EQ(read.output, "Type;Value;Quantity;References|Connector 2;a, b;1;J1|"
                           "Resistor;10k;3;R1, R2, R10\n");
}

TEST(CliNetlist, DuplicateReferencesAreReportedAndTheFilesStillWritten) {
    TempFolder folder;
    CircuitDocument document;
    document.Part("Resistor", "R1 1k");
    // Page 2 is renamed so the finding has to name pages by their names, with page 1 keeping its
    // default "Page 1".
    document.Page(2).name = "Power";
    document.Part("Resistor", "R1 2k", 0, 0, 2);
    // "R(2)" is unique but holds parentheses, which the SPICE writer has to replace.
    document.Part("Resistor", "R(2) 2k", 100, 0, 2);
    std::string in = Save(document, folder, "dup.xml");
    const std::string duplicate = "Duplicate reference R1 (2 components) on pages \"Page 1\", "
                                  "\"Power\"\n";

    CommandResult text = RunCommand(cli + " netlist " + in + " " + (folder / "dup.txt"));
    // Status 1 means findings were reported, yet every writer below still produces its file.
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.output, duplicate);
    // The text netlist keeps both R1 parts, so their pins appear twice in the unconnected list.
    EXPECT_NE(ReadWholeFile(folder / "dup.txt").find("R1.1 R1.2 R1.1 R1.2 R(2).1"),
              std::string::npos);

    CommandResult spice =
        RunCommand(cli + " netlist --format spice " + in + " " + (folder / "dup.cir"));
    EXPECT_EQ(spice.status, 1);
    // SPICE adds its own finding after the shared duplicate finding, naming the rewritten
    // reference.
    EXPECT_EQ(spice.output, duplicate + "Reference \"R(2)\" on page \"Power\" holds characters "
                                        "SPICE cannot carry: written as R_2_\n");
    // Open pins get a node of their own, made from "NC_", the rewritten reference and the pin
    // number.
    EXPECT_NE(ReadWholeFile(folder / "dup.cir").find("R_2_ NC_R_2__1 NC_R_2__2 2k\n"),
              std::string::npos);

    CommandResult bom = RunCommand(cli + " bom " + in + " " + (folder / "dup.csv"));
    EXPECT_EQ(bom.status, 1);
    EXPECT_EQ(bom.output, duplicate);
    // The two 2k resistors share one row with quantity 2. Their reference list holds a comma, so
    // it is quoted.
    EXPECT_NE(ReadWholeFile(folder / "dup.csv").find("Resistor,2k,2,\"R(2), R1\""),
              std::string::npos);
}

TEST(CliNetlist, BadInputChangesNothing) {
    TempFolder folder;
    std::string out = folder / "out.net";
    WriteWholeFile(out, "old");
    // An unknown format is a usage error; a document that does not load writes nothing.
    CommandResult format = RunCommand(cli + " netlist --format pdf " + demo + " " + out);
    // A usage error exits with 64. Load and write failures below exit with 2.
    EXPECT_EQ(format.status, 64);
    EXPECT_NE(format.output.find("unknown format pdf"), std::string::npos) << format.output;
    // Truncated XML that cannot be parsed.
    WriteWholeFile(folder / "broken.xml", "<Document><Page>");
    CommandResult broken = RunCommand(cli + " netlist " + (folder / "broken.xml") + " " + out);
    EXPECT_EQ(broken.status, 2);
    CommandResult missing = RunCommand(cli + " bom " + (folder / "none.xml") + " " + out);
    EXPECT_EQ(missing.status, 2);
    // Three failed runs left the output file alone: nothing is written before the document has
    // loaded.
    EXPECT_EQ(ReadWholeFile(out), "old");
    // bom without an output path counts as a usage error.
    EXPECT_EQ(RunCommand(cli + " bom " + demo).status, 64);

    // A folder that is not there: the reason is given and nothing is left behind.
    std::string nowhere = folder / "missing/x.txt";
    CommandResult unwritable = RunCommand(cli + " netlist " + demo + " " + nowhere);
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.output.find("Unable to write " + nowhere +
                                     ": no file can be created in the folder"),
              std::string::npos)
        << unwritable.output;
    // Only the two files the test itself wrote are left: the failed write created neither the
    // missing folder nor any partial file.
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"broken.xml", "out.net"}));
}

} // namespace
