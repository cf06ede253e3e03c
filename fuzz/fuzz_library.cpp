// Fuzzes the component library loader, its image decoding included, through files on disk as
// the program meets them. The first byte picks the mode:
//   0: the rest is an image file, named by a fixed library entry;
//   otherwise: the bytes up to the first NUL are the library file, the bytes after it the image
//   file "fuzz.img" that the library may name.
#include "fuzzsupport.h"
#include "model/messages.h"
#include "persist/componentlibrary.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string workFolder;

void RemoveWorkFolder() {
    std::remove((workFolder + "/components.lib").c_str());
    std::remove((workFolder + "/fuzz.img").c_str());
    rmdir(workFolder.c_str());
}

void PrepareOnce() {
    if (!workFolder.empty()) {
        return;
    }
    static SilentSink sink;
    SetMessageSink(&sink);
    // Memory-backed when the system has it: every input is written twice.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/orv-fuzz-library-XXXXXX"
                                                        : "/tmp/orv-fuzz-library-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    workFolder = pattern;
    std::atexit(RemoveWorkFolder);
}

void WriteFile(const std::string& name, const uint8_t* bytes, size_t length) {
    std::FILE* file = std::fopen((workFolder + "/" + name).c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (length > 0 && std::fwrite(bytes, 1, length, file) != length) {
        std::abort();
    }
    std::fclose(file);
}

// What every loaded type must satisfy, whatever the input.
void CheckType(const CComponentType& type) {
    if (!type.HasImage()) {
        if (type.stride != 0 || type.imageWidth != 0 || type.imageHeight != 0) {
            std::abort();
        }
        return;
    }
    if (type.imageWidth <= 0 || type.imageHeight <= 0 || type.imageWidth > kMaxImageSide ||
        type.imageHeight > kMaxImageSide ||
        static_cast<int64_t>(type.imageWidth) * type.imageHeight > kMaxImagePixels ||
        type.stride != ((type.imageWidth * 3 + 3) & ~3) ||
        type.pixels.size() != static_cast<size_t>(type.stride) * type.imageHeight ||
        type.dibHeader.biWidth != type.imageWidth || type.dibHeader.biHeight != type.imageHeight) {
        std::abort();
    }
}

const char imageLibrary[] = "<Library><Type name=\"Image\" image=\"fuzz.img\">"
                            "<Pin rx=\"0.5\" ry=\"1\"/></Type></Library>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareOnce();
    if (size == 0) {
        return 0;
    }
    if (data[0] == 0) {
        WriteFile("components.lib", reinterpret_cast<const uint8_t*>(imageLibrary),
                  sizeof imageLibrary - 1);
        WriteFile("fuzz.img", data + 1, size - 1);
    } else {
        const auto* separator = static_cast<const uint8_t*>(std::memchr(data, 0, size));
        size_t libraryLength = separator != nullptr ? static_cast<size_t>(separator - data) : size;
        WriteFile("components.lib", data, libraryLength);
        size_t imageStart = separator != nullptr ? libraryLength + 1 : size;
        WriteFile("fuzz.img", data + imageStart, size - imageStart);
    }

    CComponentLibrary library;
    library.Load(workFolder + "/components.lib");
    for (const auto& type : library.types) {
        CheckType(*type);
        if (library.FindType(type->name) == nullptr) {
            std::abort();
        }
    }
    return 0;
}
