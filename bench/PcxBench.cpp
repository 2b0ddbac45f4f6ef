// Decoding 4096 x 4096 PCX pictures (8-bit and 24-bit) into a screen picture, against a floor
// that reads the file's bytes once and writes every output word once.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Pcx.h"
#include "formats/Stream.h"
#include "gfx/Bitmap.h"
#include "gfx/PixelStorage.h"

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

void decode(formats::MemoryStream& s, bool toScreen) {
    s.seek(0);
    if (toScreen) {
        const auto bitmap = formats::PcxDecoder::readToScreen(s);
        if (!bitmap || bitmap.picture.empty())
            std::abort();
        bench::keep(bitmap.picture.row(kSize / 2)[kSize / 2]);
        return;
    }
    formats::PcxDecoder decoder;
    if (!decoder.readFromStream(s))
        std::abort();
    bench::keep(decoder.picture()->pixels()[kSize * kSize / 2]);
}

// Every byte of the file read once, from where it lies.
std::uint64_t readAll(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        sum ^= w;
    }
    for (; i < bytes.size(); ++i)
        sum ^= bytes[i];
    return sum;
}

// The floors: the file read once, then every output element written once into fresh memory of
// the kind our pictures get, not cleared first. To the screen that is the 32-bit picture; for
// the decoder alone it is the decoded rows at their own depth (one byte per pixel and plane).
template <typename Element>
void floorOf(const formats::MemoryStream& s, std::size_t elements) {
    const std::uint64_t sum = readAll(s.bytes());
    gfx::PixelVector<Element> out(elements);
    Element* p = out.data();
    for (std::size_t i = 0; i < elements; ++i)
        p[i] = static_cast<Element>(i ^ sum);
    bench::keep(out[elements / 2]);
}

}  // namespace

// The goal is for the whole path, decoder and screen copy; the decoder alone is shown beside
// it against a floor that writes what the decoder writes.
int main(int argc, char** argv) {
    bench::parseArguments(argc, argv);
    const std::size_t pixels = std::size_t{kSize} * kSize;
    for (const int planes : {1, 3}) {
        formats::MemoryStream& s = stream(planes);
        const std::string name = "PCX " + std::to_string(8 * planes) + "-bit 4096x4096";
        bench::compare(name + ", to the screen", "ours", bench::whole([&] { decode(s, true); }),
                       "floor", bench::whole([&] { floorOf<std::uint32_t>(s, pixels); }), 21, 2.5);
        bench::compare(name + ", decoding alone", "ours", bench::whole([&] { decode(s, false); }),
                       "floor", bench::whole([&] { floorOf<std::uint8_t>(s, pixels * planes); }),
                       21);
    }
    return 0;
}
