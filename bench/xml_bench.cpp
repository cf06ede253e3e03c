// In-memory parse of a generated 4 x 10,000 document: our reader over a memory stream against
// pugixml's load_buffer. The bare form (unquoted numbers and words, as the editor writes) is
// read by our reader only; strict parsers need the quoted form.
#include "documentgenerator.h"

#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <string>

namespace {

// Both forms are generated once, on the first call, through function-local statics, so document
// generation stays outside every timed loop. The first call builds both strings whichever form it
// asks for.
const std::string& Document(bool quoted) {
    static const auto make = [](bool quoteAll) {
        GeneratedDocumentShape shape;
        shape.pages = 4;
        shape.componentsPerPage = 10000;
        shape.quoted = quoteAll;
        CMemoryOutputStream out;
        WriteGeneratedDocument(shape, out);
        return std::string(out.GetData(), out.GetLength());
    };
    static const std::string bare = make(false);
    static const std::string strict = make(true);
    return quoted ? strict : bare;
}

void ParseWithOrv(benchmark::State& state, bool quoted) {
    const std::string& text = Document(quoted);
    // Each iteration builds a fresh stream and reader, so every parse starts at the beginning of
    // the text with an empty tree.
    for (auto _ : state) {
        CMemoryInputStream in(text.data(), text.size());
        CXmlReader reader;
        if (!reader.Parse(in)) {
            // The run stops at the first failure, so a failing parse is reported rather than timed
            // again and again.
            state.SkipWithError("the document does not parse");
            break;
        }
        // Keeping the root observable stops the compiler from discarding the parse as unused work.
        benchmark::DoNotOptimize(reader.GetRoot());
    }
    // Throughput is the iteration count times the document's byte length, so the forms and parsers
    // can be compared per byte.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

void BM_OrvQuoted(benchmark::State& state) {
    ParseWithOrv(state, true);
}
void BM_OrvBare(benchmark::State& state) {
    ParseWithOrv(state, false);
}

void BM_PugixmlQuoted(benchmark::State& state) {
    const std::string& text = Document(true);
    for (auto _ : state) {
        // The document is declared inside the loop, so destroying its tree is part of each timed
        // iteration.
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}

} // namespace

// All three benchmarks report in milliseconds.
BENCHMARK(BM_OrvQuoted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrvBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlQuoted)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
