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
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (how.grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (how.progressive)
        jpeg_simple_progression(&cinfo);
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

}  // namespace hostile
