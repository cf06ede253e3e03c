// The main frame's circuit exports: File > Export netlist... and Export bill of materials...
#include "app/mainwindow.h"
#include "app/orvdoc.h"
#include "app/textcodec.h"
#include "circuit/circuitexport.h"
#include "model/messages.h"

#include <QFile>

namespace {

// The file filter chooses the format: each proposes its extension, which names the format.
const char* const kNetlistFilter =
    "KiCad netlist (*.net);;SPICE netlist (*.cir *.sp);;Text netlist (*.txt);;All Files (*)";
const char* const kBomFilter = "CSV (*.csv);;All Files (*)";
// A message box lists this many problems at most; the rest are counted.
constexpr size_t kListedFindings = 20;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// "The netlist was written, but: ..." with the problems of an ambiguous circuit.
std::string DescribeFindings(const char* what, const std::vector<std::string>& findings) {
    std::string text = std::string("The ") + what + " was written, but the circuit is ambiguous:\n";
    for (size_t i = 0; i < findings.size() && i < kListedFindings; ++i) {
        text += findings[i] + "\n";
    }
    if (findings.size() > kListedFindings) {
        text += FormatText("... and %zu more\n", findings.size() - kListedFindings);
    }
    return text;
}

} // namespace

void MainWindow::ExportNetlist() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QString path = AskExportPath(*document, "net", kNetlistFilter);
    if (path.isEmpty()) {
        return;
    }
    std::string target = LocalPath(path);
    const CDiagram& diagram = document->diagram;
    std::string title = diagram.name.empty() ? FromQString(document->title) : diagram.name;
    std::string source = document->path.isEmpty() ? title : LocalPath(document->path);
    CircuitExportResult result =
        ::ExportNetlist(diagram, target, NetlistFormatForFileName(target), title, source);
    if (result.written && !result.findings.empty()) {
        ShowUserMessage(DescribeFindings("netlist", result.findings));
    }
}

void MainWindow::ExportBillOfMaterials() {
    COrvDoc* document = ActiveDocument();
    if (document == nullptr) {
        return;
    }
    QString path = AskExportPath(*document, "csv", kBomFilter);
    if (path.isEmpty()) {
        return;
    }
    CircuitExportResult result = ::ExportBillOfMaterials(document->diagram, LocalPath(path));
    if (result.written && !result.findings.empty()) {
        ShowUserMessage(DescribeFindings("bill of materials", result.findings));
    }
}
