#pragma once
// The JPEG yardstick: libjpeg at its best for the picture our decoder makes — the settings of our
// decoder, decoding straight into 32-bit words of the screen's layout (blue, green, red, pad bytes
// in memory) in fresh memory of the kind our pictures get, not cleared first, as many rows per
// call as it offers.
#include <jpeglib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/Ratios.h"
#include "gfx/PixelStorage.h"

namespace bench {

inline void libjpegToScreen(const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.do_block_smoothing = TRUE;
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const std::size_t width = cinfo.output_width;
    gfx::PixelVector<std::uint32_t> pixels(width * cinfo.output_height);
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(cinfo.rec_outbuf_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(
                pixels.data() +
                width * std::min<std::size_t>(cinfo.output_scanline + i, cinfo.output_height - 1));
        jpeg_read_scanlines(&cinfo, rows.data(), static_cast<JDIMENSION>(rows.size()));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    keep(pixels[pixels.size() / 2]);
}

}  // namespace bench
