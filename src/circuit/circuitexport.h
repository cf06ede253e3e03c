#pragma once

#include "circuit/netlistwriters.h"

#include <string>
#include <vector>

class CDiagram;

// The outcome of a netlist or bill-of-materials export.
struct CircuitExportResult {
    // The file is complete in its place. When false, the failure has been shown and the
    // target is as it was.
    bool written = false;
    // What makes the circuit ambiguous (duplicate references, names SPICE cannot carry, ...):
    // the file is complete all the same, and the caller reports these.
    std::vector<std::string> findings;
};

// Writes bytes as the file at path through a temporary file that replaces it once complete;
// false, with "Unable to write PATH: reason" shown, when that fails.
bool WriteExportedText(const std::string& path, const std::string& bytes);

// The document's netlist in the format. title heads a SPICE deck (the document's name or its
// file's); source names the document in a KiCad netlist.
CircuitExportResult ExportNetlist(const CDiagram& diagram, const std::string& path,
                                  NetlistFormat format, const std::string& title,
                                  const std::string& source);
// The document's bill of materials as CSV.
CircuitExportResult ExportBillOfMaterials(const CDiagram& diagram, const std::string& path);
