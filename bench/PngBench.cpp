// PNG loads as the editor makes them: the 256 x 220 corner of a 3000 x 3000 picture against a
// whole decode of it, and the costliest files the reader's limits still let through (an
// interlaced picture, whose passes before the last must be read whole, and a very wide one),
// each of which must stay well under half a second.
#include <png.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/Ratios.h"
#include "formats/Png.h"
#include "formats/Stream.h"

namespace {

struct Shape {
    std::uint32_t width, height;
    int depth;
    bool interlaced;
};

// Gradients and noise, so that the data neither vanishes under compression nor is random.
std::uint8_t sample(std::uint32_t x, std::uint32_t y, int channel) {
    std::uint32_t h =
        x * 73856093u ^ y * 19349663u ^ static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    return static_cast<std::uint8_t>((x + 2 * y + 60u * channel) / 16 + (h >> 29));
}

std::vector<std::uint8_t> encodePng(const Shape& s) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.depth, PNG_COLOR_TYPE_RGB_ALPHA,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int passes = s.interlaced ? png_set_interlace_handling(png) : 1;
    const std::size_t bytes = static_cast<std::size_t>(s.width) * 4 * (s.depth / 8);
    std::vector<png_byte> row(bytes);
    for (int pass = 0; pass < passes; ++pass)
        for (std::uint32_t y = 0; y < s.height; ++y) {
            for (std::size_t i = 0; i < bytes; ++i)
                row[i] = sample(static_cast<std::uint32_t>(i / 4), y, static_cast<int>(i % 4));
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

const std::vector<std::uint8_t>& file(int which) {
    static const std::vector<std::uint8_t> files[] = {
        encodePng({3000, 3000, 8, false}),
        // The largest interlaced RGBA picture within the work limit, and the widest 8-bit one.
        encodePng({5200, 5200, 8, true}),
        encodePng({1000000, 15, 8, false}),
    };
    return files[which];
}

// One decode of file `which` into a window of the given size; false when it was refused.
bool decode(int which, int width, int height) {
    const std::vector<std::uint8_t>& bytes = file(which);
    formats::MemoryStream in(bytes.data(), bytes.size());
    const formats::PngPicture p = formats::decodePng(in, {width, height});
    bench::keep(p.picture.bits());
    return p.result.ok();
}

// The median of a few runs of one costly file, which must stay well under half a second.
void costly(const char* what, int which) {
    std::vector<double> seconds;
    bool ok = true;
    for (int i = 0; i < 5; ++i)
        seconds.push_back(bench::whole([&] { ok = decode(which, 256, 220) && ok; })());
    const double t = bench::median(seconds);
    std::printf("%-44s %s%s (goal < 500 ms: %s)\n", what, bench::showTime(t).c_str(),
                ok ? "" : ", refused", t < 0.5 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    bench::parseArguments(argc, argv);
    bench::compare("PNG 3000x3000, 256x220 corner against whole", "corner",
                   bench::whole([] { decode(0, 256, 220); }), "whole",
                   bench::whole([] { decode(0, INT_MAX, INT_MAX); }), 15, 0.1);
    costly("PNG 5200x5200 interlaced, corner", 1);
    costly("PNG 1000000x15, corner", 2);
}
