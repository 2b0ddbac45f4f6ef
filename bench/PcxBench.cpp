// Decoding 4096 x 4096 PCX pictures (8-bit and 24-bit) into a screen bitmap, against a floor
// that only reads the file's bytes and writes every pixel of a bitmap of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Pcx.h"
#include "formats/Stream.h"
#include "gfx/Bitmap.h"

namespace {

constexpr int kSize = 4096;

// A picture with flat areas, gradients and noise, so the data mixes runs, literal bytes and
// bytes that need a run of one.
std::uint8_t sample(int x, int y, int plane) {
    if (((x >> 6) + (y >> 6)) % 3 == 0)
        return static_cast<std::uint8_t>(40 * plane + 17);
    std::uint32_t h = static_cast<std::uint32_t>(x * 73856093) ^
                      static_cast<std::uint32_t>(y * 19349663) ^
                      static_cast<std::uint32_t>(plane * 83492791);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<std::uint8_t>((x + 2 * y + 60 * plane) / 24 + (h >> 29));
}

// Run-length encodes line by line, plane by plane, as common writers do.
std::vector<std::uint8_t> encodePcx(int planes) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = out[10] = (kSize - 1) & 0xFF;
    out[9] = out[11] = (kSize - 1) >> 8;
    out[65] = static_cast<std::uint8_t>(planes);
    out[66] = kSize & 0xFF;
    out[67] = kSize >> 8;
    std::vector<std::uint8_t> line(kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int p = 0; p < planes; ++p) {
            for (int x = 0; x < kSize; ++x)
                line[x] = sample(x, y, p);
            for (int x = 0; x < kSize;) {
                int n = 1;
                while (x + n < kSize && n < 63 && line[x + n] == line[x])
                    ++n;
                if (n > 1 || line[x] >= 0xC0)
                    out.push_back(static_cast<std::uint8_t>(0xC0 | n));
                out.push_back(line[x]);
                x += n;
            }
        }
    }
    if (planes == 1) {
        out.push_back(12);
        for (int i = 0; i < 768; ++i)
            out.push_back(static_cast<std::uint8_t>(i / 3));
    }
    return out;
}

formats::MemoryStream& stream(int planes) {
    static formats::MemoryStream eight(encodePcx(1));
    static formats::MemoryStream twentyFour(encodePcx(3));
    return planes == 1 ? eight : twentyFour;
}

void decodePcx(benchmark::State& state, int planes, bool toScreen) {
    formats::MemoryStream& s = stream(planes);
    for (auto _ : state) {
        s.seek(0);
        formats::PcxDecoder decoder;
        if (!decoder.readFromStream(s))
            state.SkipWithError("not decoded");
        if (toScreen) {
            const gfx::Bitmap bitmap = decoder.picture()->toBitmap();
            benchmark::DoNotOptimize(bitmap.bits());
        }
        benchmark::DoNotOptimize(decoder.picture()->pixels().data());
    }
    state.counters["file MB"] = static_cast<double>(s.size()) / 1e6;
}

void floorPcx(benchmark::State& state, int planes) {
    formats::MemoryStream& s = stream(planes);
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (auto _ : state) {
        s.seek(0);
        std::uint8_t sum = 0;
        while (const std::size_t n = s.read(chunk)) {
            for (std::size_t i = 0; i < n; ++i)
                sum ^= chunk[i];
        }
        gfx::Bitmap bitmap(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            std::uint32_t* row = bitmap.row(y);
            for (int x = 0; x < kSize; ++x)
                row[x] = static_cast<std::uint32_t>(x ^ y ^ sum);
        }
        benchmark::DoNotOptimize(bitmap.bits());
    }
}

void BM_PcxDecode8(benchmark::State& state) {
    decodePcx(state, 1, true);
}
void BM_PcxDecodeOnly8(benchmark::State& state) {
    decodePcx(state, 1, false);
}
void BM_PcxFloor8(benchmark::State& state) {
    floorPcx(state, 1);
}
void BM_PcxDecode24(benchmark::State& state) {
    decodePcx(state, 3, true);
}
void BM_PcxDecodeOnly24(benchmark::State& state) {
    decodePcx(state, 3, false);
}
void BM_PcxFloor24(benchmark::State& state) {
    floorPcx(state, 3);
}
BENCHMARK(BM_PcxDecode8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PcxDecodeOnly8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PcxFloor8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PcxDecode24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PcxDecodeOnly24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PcxFloor24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The goal is for the whole path, decoder and screen copy; the decoder alone is shown beside
// it, since the copy is shared with every other reader.
int main(int argc, char** argv) {
    return bench::runWithRatios(argc, argv,
                                {{"BM_PcxDecode8/real_time", "BM_PcxFloor8/real_time", 1.5},
                                 {"BM_PcxDecodeOnly8/real_time", "BM_PcxFloor8/real_time", 1.5},
                                 {"BM_PcxDecode24/real_time", "BM_PcxFloor24/real_time", 1.5},
                                 {"BM_PcxDecodeOnly24/real_time", "BM_PcxFloor24/real_time", 1.5}});
}
