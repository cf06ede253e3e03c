// Feeds arbitrary bytes to the XML reader, whole and in small reads, and walks the tree.
#include "fuzzsupport.h"
#include "model/messages.h"
#include "persist/streams.h"
#include "persist/xmlreader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Delivers the input in pieces of a size taken from the input itself.
class PieceStream : public CInputStream {
  public:
    PieceStream(const char* bytes, size_t length, int piece)
        : data(bytes), size(length), step(piece) {}
    int Read(char* buffer, int count) override {
        size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(step), size - pos});
        std::memcpy(buffer, data + pos, n);
        pos += n;
        return static_cast<int>(n);
    }

  private:
    const char* data;
    size_t size;
    int step;
    size_t pos = 0;
};

size_t Walk(const CXmlNode* node) {
    size_t count = 0;
    for (; node != nullptr; node = node->next) {
        count += 1 + std::strlen(node->tag);
        for (int i = 0; i < node->attrCount; ++i) {
            count += std::strlen(node->attrNames[i]) + std::strlen(node->attrValues[i]);
        }
        int tuple[4];
        GetIntTuple(node, "pos", tuple, 4);
        GetInt(node, "id", 0);
        GetDouble(node, "rx", 0);
        count += Walk(node->firstChild);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static SilentSink sink;
    SetMessageSink(&sink);
    const char* text = reinterpret_cast<const char*>(bytes);
    CXmlReader reader;
    CMemoryInputStream whole(text, size);
    int first = reader.Parse(whole);
    size_t wholeCount = first ? Walk(reader.GetRoot()) : 0;

    int piece = size > 0 ? 1 + bytes[0] % 64 : 1;
    PieceStream pieces(text, size, piece);
    int second = reader.Parse(pieces);
    size_t pieceCount = second ? Walk(reader.GetRoot()) : 0;
    // The read sizes never decide the outcome.
    if (first != second || wholeCount != pieceCount) {
        __builtin_trap();
    }
    return 0;
}
