/*
 * Loads reference PNGs as RGBA and compares decoded bitmaps with them, describing the first
 * mismatch in text. The stb_image function bodies are compiled here, for PNG only and without its
 * file functions, so the bytes come from readWholeFile.
 */
#include "tests/formats/RefImage.h"

#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "formats/Stream.h"

namespace formats::test {

std::optional<RefImage> loadRefPng(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output, whatever channel count the file has.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr)
        return std::nullopt;
    // The pixels are copied before stb's buffer is freed.
    RefImage image{w, h, std::vector<std::uint8_t>(data, data + std::size_t{4} * w * h)};
    stbi_image_free(data);
    return image;
}

std::string dataPath(const std::string& relative) {
    return std::string(VEPRON_TEST_DATA) + "/" + relative;
}

std::string compareRgb(const gfx::Bitmap& got, const RefImage& want) {
    char text[160];
    // Sizes are checked first, since the loops below read both pictures by the reference's
    // dimensions.
    if (got.width() != want.width || got.height() != want.height) {
        std::snprintf(text, sizeof text, "size %dx%d, reference %dx%d", got.width(), got.height(),
                      want.width, want.height);
        return text;
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            const gfx::Color a = got.pixel(x, y), b = want.color(x, y);
            if (a == b)
                continue;
            if (differing++ == 0) {
                // Red is the lowest byte, so pure red prints as 0000FF.
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X, reference %06X", x, y,
                              static_cast<unsigned>(a), static_cast<unsigned>(b));
                first = text;
            }
        }
    }
    if (differing == 0)
        return {};
    return first + " (" + std::to_string(differing) + " pixels differ)";
}

}  // namespace formats::test
