// Decoding a 4096 x 4096 colour JPEG into a screen bitmap, against a plain libjpeg loop that
// decodes the same data into a buffer of its own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "bench/JpegEncode.h"
#include "bench/Ratios.h"
#include "formats/Jpeg.h"
#include "gfx/Bitmap.h"

namespace {

constexpr int kSize = 4096;

// A photo-like picture: smooth colour gradients with a little noise.
std::vector<std::uint8_t> encodePicture() {
    std::uint32_t noise = 1;
    return bench::encodeJpeg(kSize, kSize, [&](int y, JSAMPLE* row) {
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

void decodeJpeg(benchmark::State& state, bool toScreen) {
    const auto& bytes = file();
    for (auto _ : state) {
        const auto dib = formats::decodeJpeg(bytes);
        if (!dib)
            state.SkipWithError("not decoded");
        if (toScreen) {
            const gfx::Bitmap bitmap = dib->toBitmap();
            benchmark::DoNotOptimize(bitmap.bits());
        }
        benchmark::DoNotOptimize(dib->pixels().data());
    }
    state.counters["file MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_JpegDecode(benchmark::State& state) {
    decodeJpeg(state, true);
}
void BM_JpegDecodeOnly(benchmark::State& state) {
    decodeJpeg(state, false);
}

void BM_JpegPlainLibjpeg(benchmark::State& state) {
    const auto& bytes = file();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        jpeg_start_decompress(&cinfo);
        const std::size_t stride = std::size_t{cinfo.output_width} * cinfo.output_components;
        std::unique_ptr<JSAMPLE[]> pixels(new JSAMPLE[stride * cinfo.output_height]);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[1] = {pixels.get() + stride * cinfo.output_scanline};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.get());
    }
}

BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegPlainLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The goal is for the whole path, decoder and screen copy; the decoder alone is shown beside
// it, since the copy is shared with every other reader.
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_JpegDecode/real_time", "BM_JpegPlainLibjpeg/real_time", 1.1},
         {"BM_JpegDecodeOnly/real_time", "BM_JpegPlainLibjpeg/real_time", 1.1}});
}
