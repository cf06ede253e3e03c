#pragma once

#include <string>
#include <vector>

struct Circuit;

// The forms a netlist is written in.
enum class NetlistFormat { TEXT, SPICE, KICAD };

// "text", "spice" or "kicad"; false for any other name.
bool NetlistFormatFromName(const std::string& name, NetlistFormat& format);

// The format a file name asks for by its extension: ".cir", ".sp", ".spice" or ".ckt" SPICE,
// ".net" KiCad, any other the text form.
NetlistFormat NetlistFormatForFileName(const std::string& fileName);

// The writers return the file's bytes, UTF-8 with LF line ends.

// One net per line: its name (in double quotes when it holds a space), then the pins as
// "reference.pin"; then, when there are any, "(unconnected)" and the pins connected to nothing.
std::string WriteTextNetlist(const Circuit& circuit);

// A SPICE deck: the title as a comment, one element line per component ("R1 N001 0 2.2k"), the
// ground nets as node 0, ".end". A reference that does not start with the element's letter gets
// it in front; a component SPICE has no element for is written as a comment line. Names SPICE
// cannot carry are written with '_' in place of the characters it cannot take, and each such
// change (and every pin order that names a missing pin) is added to findings.
std::string WriteSpiceNetlist(const Circuit& circuit, const std::string& title,
                              std::vector<std::string>& findings);

// KiCad's netlist S-expression form: the components with reference, value and library type,
// and the nets with their nodes; a pin connected to nothing is a net of its own.
std::string WriteKicadNetlist(const Circuit& circuit, const std::string& source);

// The bill of materials as CSV (RFC 4180, CR LF): a header, then one row per type and value
// with the quantity and the references in natural order, rows in the order of their first
// reference.
std::string WriteBillOfMaterials(const Circuit& circuit);
