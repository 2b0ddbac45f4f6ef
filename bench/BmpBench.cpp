// Reading a 4096 x 4096 BMP (24-bit and 8-bit) from memory into a screen picture: our reader
// with the screen copy, against the floor (every file byte read once, every screen word written
// once, into fresh memory of the kind our pictures get), and against stb_image at its best.

#include <stb/stb_image.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Bmp.h"
#include "gfx/PixelStorage.h"
#include "gfx/ScreenRows.h"

namespace {

constexpr int kSide = 4096;

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::size_t pixelOffset(int bits) {
    return 14 + 40 + (bits == 8 ? 1024 : 0);
}

// A bottom-up BMP with a file header; 8-bit pictures get a full table of distinct colours.
std::vector<std::uint8_t> makeBmp(int bits) {
    const std::size_t stride = gfx::rowStride(kSide, bits);
    const std::size_t offset = pixelOffset(bits);
    std::vector<std::uint8_t> b(offset + stride * kSide);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(offset));
    put32(b, 14, 40);
    put32(b, 18, kSide);
    put32(b, 22, kSide);
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    for (std::size_t i = 0; i < (offset - 54) / 4; ++i) {
        b[54 + i * 4] = static_cast<std::uint8_t>(i);
        b[55 + i * 4] = static_cast<std::uint8_t>(255 - i);
        b[56 + i * 4] = static_cast<std::uint8_t>(i * 7);
    }
    std::uint32_t seed = 1;
    for (std::size_t i = offset; i < b.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return b;
}

void ours(const formats::MemoryStream& file) {
    formats::MemoryStream& stream = const_cast<formats::MemoryStream&>(file);
    stream.seek(0);
    const auto screen = formats::ReadBmpToScreen(stream);
    if (!screen || screen.picture.width() != kSide)
        std::abort();
    bench::keep(screen.picture.bits()[kSide * kSide / 2]);
}

// The least any reader into a fresh screen picture does: the pixel bytes read once, each screen
// word written once, in a buffer that is not cleared first. The stored rows are taken in the
// file's order (the last screen row first), a few rows at a time through a copy the cache
// holds, with the reader's own row conversions: on this machine that beat converting each row
// where it lies, and beat taking the rows in the screen's order.
void floorOf(const std::vector<std::uint8_t>& file, int bits) {
    const std::size_t stride = gfx::rowStride(kSide, bits);
    const std::uint8_t* pixels = file.data() + pixelOffset(bits);
    std::array<std::uint32_t, 256> words{};
    std::memcpy(words.data(), file.data() + 54, bits == 8 ? sizeof words : 0);
    gfx::PixelVector<std::uint32_t> out(std::size_t{kSide} * kSide);
    constexpr int kRows = 4;
    std::vector<std::uint8_t> rows(kRows * stride);
    for (int stored = 0; stored < kSide; stored += kRows) {
        std::memcpy(rows.data(), pixels + static_cast<std::size_t>(stored) * stride, rows.size());
        for (int i = 0; i < kRows; ++i) {
            const std::uint8_t* src = rows.data() + static_cast<std::size_t>(i) * stride;
            std::uint32_t* dst =
                out.data() + static_cast<std::size_t>(kSide - 1 - stored - i) * kSide;
            if (bits == 8)
                gfx::screenRowFromIndices(src, dst, kSide, words);
            else
                gfx::screenRowFromBgr(src, dst, kSide);
        }
    }
    bench::keep(out[out.size() / 2]);
}

// stb_image's fastest output for these files is its own 3- or 4-byte pixels; 4 is the one
// closest to a screen picture.
void stbImage(const std::vector<std::uint8_t>& file) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &n, 4);
    if (pixels == nullptr)
        std::abort();
    bench::keep(pixels[w * h * 2]);
    stbi_image_free(pixels);
}

}  // namespace

int main(int argc, char** argv) {
    bench::parseArguments(argc, argv);
    for (const int bits : {24, 8}) {
        const formats::MemoryStream file(makeBmp(bits));
        const std::vector<std::uint8_t>& bytes = file.bytes();
        const std::string name = "BMP " + std::to_string(bits) + "-bit 4096x4096";
        const bench::Timed reader = bench::whole([&] { ours(file); });
        const bench::Timed floor = bench::whole([&] { floorOf(bytes, bits); });
        bench::compare(name + ", to the screen", "ours", reader, "floor", floor, 21, 1.5);
        bench::compare(name + ", to the screen", "ours", reader, "stb_image",
                       bench::whole([&] { stbImage(bytes); }), 11);
    }
    return 0;
}
