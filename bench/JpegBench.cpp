// Decoding a 4096 x 4096 colour JPEG into a screen picture, against libjpeg decoding the same
// data straight into the screen format.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "bench/LibjpegToScreen.h"
#include "bench/Ratios.h"
#include "formats/Jpeg.h"
#include "gfx/Bitmap.h"
#include "gfx/PixelStorage.h"
#include "testing/JpegEncode.h"

namespace {

constexpr int kSize = 4096;

// A photo-like picture: smooth colour gradients with a little noise.
std::vector<std::uint8_t> encodePicture() {
    std::uint32_t noise = 1;
    return hostile::encodeJpeg(kSize, kSize, [&](int y, JSAMPLE* row) {
        for (int x = 0; x < kSize; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28);
            row[3 * x] = static_cast<JSAMPLE>((x / 16 + n) & 0xFF);
            row[3 * x + 1] = static_cast<JSAMPLE>((y / 16 + n) & 0xFF);
            row[3 * x + 2] = static_cast<JSAMPLE>(((x + y) / 32 + n) & 0xFF);
        }
    });
}

const std::vector<std::uint8_t>& file() {
    static const std::vector<std::uint8_t> bytes = encodePicture();
    return bytes;
}

// To the screen as the load path reads it (straight into the screen picture), or into the
// 24-bit picture alone.
void ours(const std::vector<std::uint8_t>& bytes, bool toScreen) {
    if (toScreen) {
        const auto screen = formats::decodeJpegToScreen(bytes);
        if (!screen)
            std::abort();
        bench::keep(screen.picture.bits()[kSize * kSize / 2]);
        return;
    }
    const auto dib = formats::decodeJpeg(bytes);
    if (!dib)
        std::abort();
    bench::keep(dib.picture.pixels()[kSize * kSize / 2]);
}

}  // namespace

// The goal is for the whole path, decoder and screen copy; the decoder alone is shown beside
// it, since the copy is shared with every other reader.
int main(int argc, char** argv) {
    bench::parseArguments(argc, argv);
    const std::vector<std::uint8_t>& bytes = file();
    std::printf("JPEG 4096x4096 baseline, %.1f MB\n", static_cast<double>(bytes.size()) / 1e6);
    const bench::Timed yardstick =
        bench::whole([&] { bench::libjpegToScreen(bytes.data(), bytes.size()); });
    bench::compare("JPEG 4096x4096, to the screen", "ours",
                   bench::whole([&] { ours(bytes, true); }), "libjpeg", yardstick, 15, 1.05);
    bench::compare("JPEG 4096x4096, decoding alone", "ours",
                   bench::whole([&] { ours(bytes, false); }), "libjpeg", yardstick, 15);
    return 0;
}
