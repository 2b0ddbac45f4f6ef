#pragma once

// JPEG pictures encoded in memory with libjpeg (quality 90, its default 4:2:0 sampling), for
// the crafted files, the tests and the benchmarks. The includer links libjpeg.
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace hostile {

struct JpegOptions {
    bool progressive = false;
    bool grey = false;
    // 4:4:4 instead of 4:2:0.
    bool fullChroma = false;
    // Luma blocks per chroma block across and down, when not 0 (libjpeg's default: 2 and 2).
    int lumaAcross = 0, lumaDown = 0;
    int quality = 90;
    // A scan script of the caller's instead of libjpeg's progression.
    const jpeg_scan_info* scans = nullptr;
    int scanCount = 0;
};

// `fill(y, row)` writes the R, G, B samples of row y.
template <typename Fill>
std::vector<std::uint8_t> encodeJpeg(int width, int height, Fill&& fill, JpegOptions how = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &data, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, how.quality, TRUE);
    if (how.grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (how.fullChroma)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    if (how.lumaAcross > 0) {
        cinfo.comp_info[0].h_samp_factor = how.lumaAcross;
        cinfo.comp_info[0].v_samp_factor = how.lumaDown;
    }
    if (how.progressive)
        jpeg_simple_progression(&cinfo);
    if (how.scans) {
        cinfo.scan_info = how.scans;
        cinfo.num_scans = how.scanCount;
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        fill(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(data, data + size);
    std::free(data);
    return out;
}

// A progressive 4:4:4 picture of noise at quality 100, so that its AC scans code every
// coefficient of every block, whose last `scansPerComponent` AC scans (one per component) are
// repeated `repeats` times more: libjpeg warns about the repeated scans and decodes them all,
// so the file costs what its size says. With `refining`, the AC coefficients come in two
// passes and the repeated scans are the refining ones (a correction bit for every
// coefficient); else one pass codes them whole.
inline std::vector<std::uint8_t> denseScanJpeg(int side, int repeats, bool refining) {
    static const jpeg_scan_info onePass[] = {
        {3, {0, 1, 2, 0}, 0, 0, 0, 0},
        {1, {0}, 1, 63, 0, 0},
        {1, {1}, 1, 63, 0, 0},
        {1, {2}, 1, 63, 0, 0},
    };
    static const jpeg_scan_info twoPasses[] = {
        {3, {0, 1, 2, 0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 1}, {1, {1}, 1, 63, 0, 1},
        {1, {2}, 1, 63, 0, 1},         {1, {0}, 1, 63, 1, 0}, {1, {1}, 1, 63, 1, 0},
        {1, {2}, 1, 63, 1, 0},
    };
    std::uint32_t noise = 12345;
    JpegOptions how;
    how.progressive = true;
    how.fullChroma = true;
    how.quality = 100;
    how.scans = refining ? twoPasses : onePass;
    how.scanCount = refining ? 7 : 4;
    const std::vector<std::uint8_t> once = encodeJpeg(
        side, side,
        [&](int, JSAMPLE* row) {
            for (int i = 0; i < side * 3; ++i) {
                noise = noise * 1664525u + 1013904223u;
                row[i] = static_cast<JSAMPLE>(noise >> 24);
            }
        },
        how);
    // The last three scans with the Huffman tables written before each: from the table
    // marker before the third last start-of-scan marker to the end-of-image marker.
    // Entropy-coded data stuffs its 0xFF bytes, so every hit is a marker.
    auto marker = [&](std::size_t at, std::uint8_t code) {
        return once[at] == 0xFF && at + 1 < once.size() && once[at + 1] == code;
    };
    std::size_t from = once.size() - 2;
    for (int found = 0; found < 3 && from > 0;)
        found += marker(--from, 0xDA);
    for (std::size_t at = from; at > 0 && !marker(at - 1, 0xDA);)
        if (marker(--at, 0xC4))
            from = at;
    const std::size_t eoi = once.size() - 2;
    std::vector<std::uint8_t> out(once.begin(), once.begin() + static_cast<long>(eoi));
    out.reserve(eoi + (eoi - from) * static_cast<std::size_t>(repeats) + 2);
    for (int i = 0; i < repeats; ++i)
        out.insert(out.end(), once.begin() + static_cast<long>(from),
                   once.begin() + static_cast<long>(eoi));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace hostile
