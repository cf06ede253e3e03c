#pragma once

#include <cstdint>

class COutputStream;

// The shape of a generated document.
struct GeneratedDocumentShape {
    int pages = 4;
    int componentsPerPage = 10000;
    uint64_t seed = 1;
    // Every attribute value in double quotes, so that strict XML parsers accept the file;
    // otherwise numbers and words are written bare, as the document writer does.
    bool quoted = false;
};

// A page holds at most this many components: pin numbers are component * 65,536 + pin.
constexpr int maxGeneratedComponentsPerPage = 32767;
// Free vertices are numbered from 1 and must stay below the first pin number.
constexpr int maxGeneratedVerticesPerPage = 65536;

// What was written, for the summary line of the generator.
struct GeneratedDocumentCounts {
    int64_t components = 0;
    int64_t pins = 0;
    int64_t vertices = 0;
    int64_t connections = 0;
};

// Writes a large, valid document in the document form (CR LF lines, attributes in the
// writer's order): resistors and boxes on a grid that runs beyond the page, wired with
// direct connections, bends, junctions and loose ends. The same shape gives the same bytes.
// The shape must be within the limits above (the caller checks it).
GeneratedDocumentCounts WriteGeneratedDocument(const GeneratedDocumentShape& shape,
                                               COutputStream& out);
