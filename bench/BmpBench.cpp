// Decoding a 4096 x 4096 BMP to the screen format: our reader, a floor that only moves the
// bytes and writes every output pixel, and stb_image. Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "formats/Bmp.h"

namespace {

constexpr int kSide = 4096;

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bottom-up BMP with a file header; 8-bit pictures get a full grey table.
std::vector<std::uint8_t> makeBmp(int bits) {
    const std::size_t stride = gfx::rowStride(kSide, bits);
    const std::size_t table = bits == 8 ? 1024 : 0;
    const std::size_t offset = 14 + 40 + table;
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
    for (std::size_t i = 0; i < table / 4; ++i)
        b[54 + i * 4] = b[55 + i * 4] = b[56 + i * 4] = static_cast<std::uint8_t>(i);
    std::uint32_t seed = 1;
    for (std::size_t i = offset; i < b.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return b;
}

const std::vector<std::uint8_t>& file(int bits) {
    static const std::vector<std::uint8_t> f8 = makeBmp(8), f24 = makeBmp(24);
    return bits == 8 ? f8 : f24;
}

void Ours(benchmark::State& state) {
    const auto& bytes = file(static_cast<int>(state.range(0)));
    formats::MemoryStream stream(bytes);
    for (auto _ : state) {
        stream.seek(0);
        gfx::Dib dib;
        if (!formats::ReadBmpFromStream(dib, stream))
            state.SkipWithError("refused");
        gfx::Bitmap screen = dib.toBitmap();
        benchmark::DoNotOptimize(screen.bits());
    }
}

// Reads the pixel bytes out of the stream into a buffer and writes every output word once:
// what any decoder into a fresh screen picture has to do at least.
void Floor(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const auto& bytes = file(bits);
    const std::size_t offset = 14 + 40 + (bits == 8 ? 1024 : 0);
    const std::size_t stride = gfx::rowStride(kSide, bits);
    formats::MemoryStream stream(bytes);
    for (auto _ : state) {
        stream.seek(offset);
        std::vector<std::uint8_t> in(stride * kSide);
        stream.read(in);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kSide) * kSide);
        const int step = bits / 8;
        for (int y = 0; y < kSide; ++y) {
            const std::uint8_t* src = in.data() + static_cast<std::size_t>(kSide - 1 - y) * stride;
            std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * kSide;
            for (int x = 0; x < kSide; ++x)
                dst[x] = src[x * step];
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void StbImage(benchmark::State& state) {
    const auto& bytes = file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (pixels == nullptr)
            state.SkipWithError("stb_image refused");
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

BENCHMARK(Ours)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(StbImage)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration so the ratios can be printed at the end.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times[r.run_name.str()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    for (const char* bits : {"24", "8"}) {
        const double ours = recorder.times["Ours/" + std::string(bits)];
        const double floor = recorder.times["Floor/" + std::string(bits)];
        const double stb = recorder.times["StbImage/" + std::string(bits)];
        if (ours > 0 && floor > 0 && stb > 0)
            std::printf(
                "%s-bit: ours / floor = %.2f (goal <= 1.5), ours / stb_image = %.2f "
                "(goal <= 1.0)\n",
                bits, ours / floor, ours / stb);
    }
    benchmark::Shutdown();
    return 0;
}
