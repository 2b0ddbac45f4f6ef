#include "formats/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "formats/Stream.h"

namespace formats {

namespace {

constexpr std::uint64_t kMinJpegLimit = 256ull << 20;
constexpr std::uint64_t kJpegExpansionLimit = 1024;
constexpr int kGreyLevels = 236;
constexpr int kMaxRowsPerCall = 4;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoding function. Nothing dynamic lives in the frames the jump leaves - the picture
// belongs to the caller, and libjpeg's own memory is released by jpeg_destroy_decompress.
struct ErrorManager {
    jpeg_error_mgr pub;  // first, so that cinfo->err converts back
    std::jmp_buf jump;
    // In a one-scan file rows are decoded as the data is read, so the rows from the one being
    // read when the data ran out are libjpeg's invention, not the file's.
    bool oneScan = false;
    JDIMENSION dataEndRow = kNoEnd;
    static constexpr JDIMENSION kNoEnd = ~JDIMENSION{0};
    // Rows of the picture written completely, counted after each call that returned, so that
    // after a jump it still tells which rows hold decoded data. The picture is not cleared
    // beforehand: the rows from here on, and every row's padding, are cleared afterwards.
    volatile JDIMENSION rowsWritten = 0;
};

extern "C" {
static void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
static void printNothing(j_common_ptr) {}
// Warnings print nothing and decoding goes on; the end of the data is noted.
static void noteWarning(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF && cinfo->is_decompressor &&
        err->oneScan && err->dataEndRow == ErrorManager::kNoEnd) {
        err->dataEndRow = reinterpret_cast<j_decompress_ptr>(cinfo)->output_scanline;
    }
}
}

// a * b / 255, rounded, the way image libraries blend CMYK into RGB.
inline int mulDiv255(int a, int b) {
    const int t = a * b + 128;
    return ((t >> 8) + t) >> 8;
}

// One row of CMYK samples to blue, green, red. Adobe's files store the inks inverted.
void cmykToBgr(const JSAMPLE* in, std::uint8_t* out, JDIMENSION width, bool inverted) {
    const int flip = inverted ? 255 : 0;
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        const int c = in[0] ^ flip, m = in[1] ^ flip, y = in[2] ^ flip, k = in[3] ^ flip;
        const int white = 255 - k;
        out[0] = static_cast<std::uint8_t>(white - mulDiv255(y, white));
        out[1] = static_cast<std::uint8_t>(white - mulDiv255(m, white));
        out[2] = static_cast<std::uint8_t>(white - mulDiv255(c, white));
    }
}

enum class Output { Grey, FourComponent, Colour };

// The C-style core: between setjmp and any jump only libjpeg calls and plain data. Answers
// whether `out` holds a picture.
bool decodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const std::uint8_t* data,
                std::size_t size, gfx::Dib* out) {
    if (setjmp(err->jump)) {
        // Whatever was decoded before the error stays; the rest of the picture is zero.
        return !out->empty();
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    err->oneScan = !jpeg_has_multiple_scans(cinfo);

    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->do_block_smoothing = TRUE;
    cinfo->dct_method = JDCT_DEFAULT;
    cinfo->buffered_image = FALSE;
    Output kind = Output::Colour;
    if (cinfo->out_color_space == JCS_GRAYSCALE) {
        kind = Output::Grey;
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = kGreyLevels;
    } else if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
        kind = Output::FourComponent;
        cinfo->out_color_space = JCS_CMYK;
    } else {
        // Straight into the picture's rows in their stored order.
        cinfo->out_color_space = JCS_EXT_BGR;
    }

    gfx::InfoHeader info;
    info.width = static_cast<std::int32_t>(cinfo->image_width);
    info.height = -static_cast<std::int32_t>(cinfo->image_height);
    info.bitCount = kind == Output::Grey ? 8 : 24;
    const std::uint64_t limit = jpegPictureLimit(size);
    if (gfx::rowStride(cinfo->image_width, info.bitCount) * cinfo->image_height > limit) {
        return false;
    }
    if (!out->create(info, limit, gfx::Dib::Contents::Undefined))
        return false;

    jpeg_start_decompress(cinfo);
    if (kind == Output::Grey) {
        const int colours = std::min(cinfo->actual_number_of_colors, 256);
        for (int i = 0; i < colours; ++i) {
            const std::uint32_t v = cinfo->colormap[0][i];
            out->table()[i] = (v << 16) | (v << 8) | v;
        }
        out->header().clrUsed = static_cast<std::uint32_t>(colours);
    }

    const JDIMENSION width = cinfo->output_width;
    const JDIMENSION height = std::min<JDIMENSION>(cinfo->output_height, out->height());
    if (kind == Output::FourComponent) {
        const bool inverted = cinfo->saw_Adobe_marker;
        JSAMPARRAY samples = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                         JPOOL_IMAGE, width * 4, 1);
        while (cinfo->output_scanline < height) {
            const JDIMENSION y = cinfo->output_scanline;
            if (jpeg_read_scanlines(cinfo, samples, 1) == 0)
                break;
            cmykToBgr(samples[0], out->rowFromTop(static_cast<int>(y)), width, inverted);
            err->rowsWritten = y + 1;
        }
    } else {
        JSAMPROW rows[kMaxRowsPerCall];
        while (cinfo->output_scanline < height) {
            const JDIMENSION y = cinfo->output_scanline;
            const JDIMENSION n = std::min<JDIMENSION>(kMaxRowsPerCall, height - y);
            for (JDIMENSION i = 0; i < n; ++i)
                rows[i] = out->rowFromTop(static_cast<int>(y + i));
            if (jpeg_read_scanlines(cinfo, rows, n) == 0)
                break;
            err->rowsWritten = cinfo->output_scanline;
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::uint64_t jpegPictureLimit(std::uint64_t fileSize) {
    const std::uint64_t byFile = fileSize > gfx::Dib::kMaxPixelBytes / kJpegExpansionLimit
                                     ? gfx::Dib::kMaxPixelBytes
                                     : fileSize * kJpegExpansionLimit;
    return std::min(gfx::Dib::kMaxPixelBytes, std::max(kMinJpegLimit, byFile));
}

std::optional<gfx::Dib> decodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return std::nullopt;
    std::optional<gfx::Dib> picture(std::in_place);
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOnError;
    err.pub.output_message = printNothing;
    err.pub.emit_message = noteWarning;
    const bool made = decodeInto(&cinfo, &err, bytes.data(), bytes.size(), &*picture);
    jpeg_destroy_decompress(&cinfo);
    if (!made)
        return std::nullopt;
    // Rows the data did not reach, or that an error left undecoded, are black.
    const int height = picture->height();
    const int decoded = static_cast<int>(
        std::min<JDIMENSION>({err.dataEndRow, err.rowsWritten, static_cast<JDIMENSION>(height)}));
    const std::size_t used = static_cast<std::size_t>(picture->width()) * (picture->bitCount() / 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture->rowFromTop(y);
        const std::size_t from = y < decoded ? used : 0;
        std::memset(row + from, 0, picture->stride() - from);
    }
    return picture;
}

std::optional<gfx::Dib> readJpegFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes))
        return std::nullopt;
    return decodeJpeg(bytes);
}

}  // namespace formats
