/*
 * Groups the circuit's components by type name and value into CSV rows. A map keyed by that pair
 * collects each group's references, each group's references are sorted naturally, and the groups
 * are then ordered by their first reference. The CSV is built as one string and passed through
 * Cp1252ToUtf8 at the end.
 */
#include "circuit/circuit.h"
#include "circuit/naturalorder.h"
#include "circuit/netlistwriters.h"
#include "circuit/utf8text.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// A field of RFC 4180: in double quotes, with quotes doubled, when it holds a comma, a quote
// or a line break.
std::string CsvField(const std::string& text) {
    // A field holding none of comma, quote, CR or LF is kept as it is: "2.2k" stays unchanged,
    // while "10k, 1%" becomes "\"10k, 1%\"".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

struct BomRow {
    const std::string* type = nullptr;
    const std::string* value = nullptr;
    std::vector<const std::string*> references;
};

bool NaturalLessPointed(const std::string* a, const std::string* b) {
    return NaturalLess(*a, *b);
}

} // namespace

std::string WriteBillOfMaterials(const Circuit& circuit) {
    std::map<std::pair<std::string, std::string>, BomRow> rows;
    for (const CircuitComponent& part : circuit.components) {
        // Components with the same type name and value share one row, so two "Resistor" "10k"
        // parts give a quantity of 2.
        auto [entry, added] = rows.try_emplace({part.type->name, part.value});
        if (added) {
            // The row points at the map's own key strings, which stay in place because std::map
            // nodes do not move when others are inserted.
            entry->second.type = &entry->first.first;
            entry->second.value = &entry->first.second;
        }
        entry->second.references.push_back(&part.reference);
    }
    std::vector<BomRow*> ordered;
    for (auto& [key, row] : rows) {
        std::sort(row.references.begin(), row.references.end(), NaturalLessPointed);
        ordered.push_back(&row);
    }
    // front() always exists, because a row is created together with its first reference. Rows
    // whose first references compare equal keep the map's key order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const BomRow* a, const BomRow* b) {
        return NaturalLess(*a->references.front(), *b->references.front());
    });

    std::string csv = "Type,Value,Quantity,References\r\n";
    for (const BomRow* row : ordered) {
        std::string references;
        for (const std::string* reference : row->references) {
            // With more than one reference the joined text holds ", ", so CsvField quotes it, as
            // in "\"R1, R2\"".
            references += references.empty() ? "" : ", ";
            references += *reference;
        }
        csv += CsvField(*row->type) + "," + CsvField(*row->value) + "," +
               std::to_string(row->references.size()) + "," + CsvField(references) + "\r\n";
    }
    return Cp1252ToUtf8(csv);
}
