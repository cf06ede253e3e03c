// Feeds arbitrary bytes to the reader that finds the document kept inside a PDF. Whatever it
// finds must lie inside the input, and the document there must read or be refused cleanly.
#include "fuzzsupport.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/pdfdocument.h"
#include "persist/streams.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static SilentSink sink;
    static CComponentLibrary library;
    SetMessageSink(&sink);
    const char* text = reinterpret_cast<const char*>(bytes);
    CMemoryByteSource source(text, size);
    PdfDocumentStream stream;
    if (!FindPdfDocumentStream(source, stream)) {
        return 0;
    }
    Require(stream.offset >= 0 && stream.length >= 0 &&
            stream.offset + stream.length <= static_cast<int64_t>(size));
    CDiagram diagram(&library);
    diagram.RemoveAllPages();
    CMemoryInputStream in(text + stream.offset, static_cast<size_t>(stream.length));
    if (!ReadDocument(diagram, in)) {
        Require(diagram.pages.empty());
    }
    return 0;
}
