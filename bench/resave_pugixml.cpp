// bench-resave-pugixml IN OUT: the peer of `orv-cli resave`: loads IN with pugixml's default
// options and saves the tree to OUT with its default options.
#include <cstdio>
#include <pugixml.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-resave-pugixml IN OUT\n");
        return 64;
    }
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(argv[1]);
    if (!result) {
        std::fprintf(stderr, "bench-resave-pugixml: %s: %s at offset %lld\n", argv[1],
                     result.description(), static_cast<long long>(result.offset));
        return 1;
    }
    if (!document.save_file(argv[2])) {
        std::fprintf(stderr, "bench-resave-pugixml: cannot save %s\n", argv[2]);
        return 2;
    }
    return 0;
}
