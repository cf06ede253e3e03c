/*
 * Turns a diagram into an export file. Each export builds the Circuit once and copies its findings
 * into the result. It then renders the bytes with one of the writers and hands them to
 * WriteExportedText. That function writes through a CSafeFile and commits only after the stream
 * reports no failure; every failure is shown with ShowMessage and returned as false.
 */
#include "circuit/circuitexport.h"

#include "circuit/circuit.h"
#include "model/messages.h"
#include "persist/safefile.h"
#include "persist/streams.h"

#include <cstring>

bool WriteExportedText(const std::string& path, const std::string& bytes) {
    CSafeFile file(path);
    if (!file.Create()) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    CFileOutputStream out(file.Handle());
    out.Write(bytes.data(), bytes.size());
    // Commit is reached only after the whole buffer was written without a stream error.
    if (out.Failed()) {
        ShowMessage(
            FormatText("Unable to write %s: %s", path.c_str(), std::strerror(out.LastError())));
        return false;
    }
    if (!file.Commit(out)) {
        ShowMessage(FormatText("Unable to write %s: %s", path.c_str(), file.Reason().c_str()));
        return false;
    }
    return true;
}

CircuitExportResult ExportNetlist(const CDiagram& diagram, const std::string& path,
                                  NetlistFormat format, const std::string& title,
                                  const std::string& source) {
    Circuit circuit = BuildCircuit(diagram);
    CircuitExportResult result;
    // Net findings follow the parts findings, so the caller reports them in that order.
    result.findings = circuit.findings;
    result.findings.insert(result.findings.end(), circuit.netFindings.begin(),
                           circuit.netFindings.end());
    std::string bytes;
    switch (format) {
    case NetlistFormat::TEXT:
        bytes = WriteTextNetlist(circuit);
        break;
    case NetlistFormat::SPICE:
        // The SPICE writer appends its own findings, such as renamed names, after the circuit's
        // findings.
        bytes = WriteSpiceNetlist(circuit, title, result.findings);
        break;
    case NetlistFormat::KICAD:
        bytes = WriteKicadNetlist(circuit, source);
        break;
    }
    result.written = WriteExportedText(path, bytes);
    return result;
}

CircuitExportResult ExportBillOfMaterials(const CDiagram& diagram, const std::string& path) {
    Circuit circuit = BuildCircuit(diagram);
    CircuitExportResult result;
    // Only the parts findings are copied, because the bill of materials lists no nets.
    result.findings = circuit.findings;
    result.written = WriteExportedText(path, WriteBillOfMaterials(circuit));
    return result;
}
