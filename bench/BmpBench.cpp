// Reading a 4096 x 4096 BMP (24-bit and 8-bit) from memory into a screen picture: our reader
// with the screen copy, against the floor (every file byte read once, every screen word written
// once, into fresh memory of the kind our pictures get), and against stb_image at its best.

#include <stb/stb_image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Bmp.h"
#include "gfx/PixelStorage.h"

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
    gfx::Dib dib;
    if (!formats::ReadBmpFromStream(dib, stream))
        std::abort();
    const gfx::Bitmap screen = dib.toBitmap();
    if (screen.width() != kSide)
        std::abort();
    bench::keep(screen.bits()[kSide * kSide / 2]);
}

// The least any reader into a fresh screen picture does: the pixel bytes read once from where
// they lie, each screen word written once, in a buffer that is not cleared first.
void floor24(const std::vector<std::uint8_t>& file) {
    const std::size_t stride = gfx::rowStride(kSide, 24);
    const std::uint8_t* pixels = file.data() + pixelOffset(24);
    gfx::PixelVector<std::uint32_t> out(std::size_t{kSide} * kSide);
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* src = pixels + static_cast<std::size_t>(kSide - 1 - y) * stride;
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * kSide;
        for (int x = 0; x < kSide; x += 4, src += 12) {
            std::uint32_t a, b, c;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + 4, 4);
            std::memcpy(&c, src + 8, 4);
            dst[x] = a & 0xFFFFFFu;
            dst[x + 1] = ((a >> 24) | (b << 8)) & 0xFFFFFFu;
            dst[x + 2] = ((b >> 16) | (c << 16)) & 0xFFFFFFu;
            dst[x + 3] = c >> 8;
        }
    }
    bench::keep(out[out.size() / 2]);
}

void floor8(const std::vector<std::uint8_t>& file) {
    std::uint32_t table[256];
    std::memcpy(table, file.data() + 54, sizeof table);
    const std::uint8_t* pixels = file.data() + pixelOffset(8);
    gfx::PixelVector<std::uint32_t> out(std::size_t{kSide} * kSide);
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* src = pixels + static_cast<std::size_t>(kSide - 1 - y) * kSide;
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * kSide;
        for (int x = 0; x < kSide; ++x)
            dst[x] = table[src[x]];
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
        const bench::Timed floor =
            bench::whole([&] { bits == 24 ? floor24(bytes) : floor8(bytes); });
        bench::compare(name + ", to the screen", "ours", reader, "floor", floor, 21, 1.5);
        bench::compare(name + ", to the screen", "ours", reader, "stb_image",
                       bench::whole([&] { stbImage(bytes); }), 11);
    }
    return 0;
}
