// Feeds arbitrary text to the drawing-language checker; every drawing it accepts is then drawn
// into the PDF and the metafile drawers, which must never meet a failed internal check. The
// first byte picks the orientation and the box, the rest is the drawing.
#include "persist/streams.h"
#include "render/drawinglanguage.h"
#include "render/metafiledrawer.h"
#include "render/pdfdrawer.h"
#include "render/pdffont.h"

#include <cstdint>
#include <string>

namespace {

struct Box {
    int l, t, r, b;
};

// Ordinary symbols, a box of no size and one at the far end of the coordinate range.
constexpr Box boxes[4] = {{0, 0, 60, 20},
                          {-100, -50, -40, 70},
                          {7, 7, 7, 7},
                          {-100000000, -100000000, 100000000, 100000000}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    int orientation = data[0] & 3;
    const Box& box = boxes[(data[0] >> 2) & 3];
    std::string drawing(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!CheckDrawing(drawing).empty()) {
        return 0;
    }
    static const CPdfFont font;
    CMemoryOutputStream pdfOut;
    CPdfDrawer pdf;
    pdf.font = &font;
    pdf.fontSize = 12;
    pdf.originX = 1050;
    pdf.originY = 1485;
    pdf.out = &pdfOut;
    pdf.ExecuteDrawing(box.l, box.t, box.r, box.b, drawing, orientation);
    pdf.Finish();

    CMemoryOutputStream emfOut;
    CMetafileDrawer emf;
    emf.textHeight = 12;
    emf.out = &emfOut;
    emf.WriteHeader(-1050, -1485, 1050, 1485, 0.27);
    emf.ExecuteDrawing(box.l, box.t, box.r, box.b, drawing, orientation);
    emf.WriteEof();
    if (pdf.inPath != 0 || emf.inPath != 0 ||
        emf.emfBytes != static_cast<int64_t>(emfOut.GetLength())) {
        __builtin_trap();
    }
    return 0;
}
