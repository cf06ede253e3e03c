#pragma once
// Compares pictures of one page made by different readers (rsvg-convert, pdftoppm, Qt): the
// same drawing must put ink in the same places, give or take the readers' smoothing and fonts.
#include <stb/stb_image.h>

#include <algorithm>
#include <string>
#include <vector>

struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // one grey byte each, 0 black, rows top down

    bool Inked(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 160; }
};

// A PNG file as grey pixels; an empty picture when it does not load.
inline GrayPicture LoadGrayPicture(const std::string& path) {
    GrayPicture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 1);
    if (data == nullptr) {
        return {};
    }
    picture.pixels.assign(data, data + static_cast<size_t>(picture.width) * picture.height);
    stbi_image_free(data);
    return picture;
}

// The ink that one picture has and the other lacks: a pixel of a counts when b has no ink within
// reach pixels of it. The result is the largest count found in any square window of window
// pixels (tiled), over both directions: a missing line, dot or word piles up in one window,
// while the readers' differences stay thin and spread out.
inline int LargestMissingInk(const GrayPicture& a, const GrayPicture& b, int reach, int window) {
    if (a.width != b.width || a.height != b.height || a.width == 0) {
        return 1 << 30;
    }
    int columns = (a.width + window - 1) / window;
    int rows = (a.height + window - 1) / window;
    int largest = 0;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        std::vector<int> counts(static_cast<size_t>(columns) * rows, 0);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (!from->Inked(x, y)) {
                    continue;
                }
                bool near = false;
                for (int dy = -reach; dy <= reach && !near; ++dy) {
                    for (int dx = -reach; dx <= reach && !near; ++dx) {
                        int nx = x + dx;
                        int ny = y + dy;
                        near = nx >= 0 && ny >= 0 && nx < a.width && ny < a.height &&
                               to->Inked(nx, ny);
                    }
                }
                if (!near) {
                    ++counts[static_cast<size_t>(y / window) * columns + x / window];
                }
            }
        }
        largest = std::max(largest, *std::max_element(counts.begin(), counts.end()));
    }
    return largest;
}
