#include "formats/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <jerror.h>
#include <jpeglib.h>

#include "formats/JpegCoefficients.h"
#include "formats/Stream.h"

namespace formats {

namespace {

constexpr std::uint64_t kJpegExpansionLimit = 1024;
constexpr std::uint64_t kMaxJpegMemory = 48ull << 20;
constexpr std::uint64_t kFreeJpegMemory = 1ull << 20;
constexpr int kGreyLevels = 236;
constexpr int kMaxRowsPerCall = 4;
// Columns decoded past the window's right edge, so that upsampling and block smoothing see
// the same neighbours there as in a full decode (two of the largest blocks of a row).
constexpr JDIMENSION kCropMargin = 32;
constexpr std::size_t kSourceChunk = 64 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoding function. Nothing dynamic lives in the frames the jump leaves - the picture
// belongs to the caller, and libjpeg's own memory is released by jpeg_destroy_decompress.
struct ErrorManager {
    jpeg_error_mgr pub;  // first, so that cinfo->err converts back
    std::jmp_buf jump;
    // In a one-scan file rows are decoded as the data is read, so the rows from the block row
    // being read when the data ran out are libjpeg's invention, not the file's; so are the
    // rows of a file of several scans that its first scan did not reach.
    bool oneScan = false;
    JDIMENSION dataEndRow = kNoEnd;
    static constexpr JDIMENSION kNoEnd = ~JDIMENSION{0};
    // Rows of the picture written completely, counted after each call that returned, so that
    // after a jump it still tells which rows hold decoded data. The picture is not cleared
    // beforehand: the rows from here on, and every row's padding, are cleared afterwards.
    volatile JDIMENSION rowsWritten = 0;
    // The data ran out somewhere; a refusal then says the file is cut short.
    volatile bool sawEnd = false;
};

// Counts scans, and the work libjpeg is given as it reads them: the entropy-coded bytes it is
// fed, the blocks each scan covers and the coefficients a refining scan walks in each block.
// A file that goes past the limits is stopped.
struct ScanBudget {
    jpeg_progress_mgr pub;  // first, so that cinfo->progress converts back
    int lastScan = 0;
    // Of a one-scan file only the rows down to here are decoded.
    JDIMENSION neededRows = ~JDIMENSION{0};
    // The work of the scans before the current one, and what each byte of the current one
    // costs from where it starts in the data.
    std::uint64_t work = 0;
    std::uint64_t byteWork = kJpegByteWork;
    std::uint64_t scanStart = 0;
    bool tooManyScans = false;
    bool tooMuchWork = false;
};

// Feeds libjpeg a chunk at a time, from memory or from a Stream, counting the bytes it is fed;
// the end of the data is handled as libjpeg's own memory source does (a warning, then an
// end-of-image marker).
struct Source {
    jpeg_source_mgr pub;  // first, so that cinfo->src converts back
    Stream* stream = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, at = 0;
    // Bytes handed to libjpeg, and those of them it skipped unread.
    std::uint64_t fed = 0, skipped = 0;
    JOCTET buffer[kSourceChunk];

    std::uint64_t consumed() const { return fed - pub.bytes_in_buffer - skipped; }
};

extern "C" {
static void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
static void printNothing(j_common_ptr) {}
static void stopForWork(j_common_ptr cinfo) {
    reinterpret_cast<ScanBudget*>(cinfo->progress)->tooMuchWork = true;
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
// The work so far, the current scan's bytes read up to now included.
static std::uint64_t workSoFar(j_common_ptr cinfo) {
    const auto* budget = reinterpret_cast<ScanBudget*>(cinfo->progress);
    const auto* src = reinterpret_cast<Source*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src);
    const std::uint64_t at = src->consumed();
    return budget->work + (at > budget->scanStart ? at - budget->scanStart : 0) * budget->byteWork;
}
// Called before each row of blocks libjpeg reads, so it sees a new scan before any of its data.
static void countScan(j_common_ptr cinfo) {
    auto* budget = reinterpret_cast<ScanBudget*>(cinfo->progress);
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number == budget->lastScan)
        return;
    budget->lastScan = d->input_scan_number;
    if (budget->lastScan > kMaxJpegScans) {
        budget->tooManyScans = true;
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
    }
    budget->work = workSoFar(cinfo);
    budget->scanStart = reinterpret_cast<Source*>(d->src)->consumed();
    // A refining scan walks its band of every block, coded or not, and reads a correction bit
    // for each coefficient already known.
    const bool refining = d->progressive_mode && d->Ss > 0 && d->Ah != 0;
    budget->byteWork = refining ? kJpegRefiningByteWork : kJpegByteWork;
    const std::uint64_t perBlock =
        kJpegBlockWork + (refining ? kJpegRefiningBandWork * (d->Se - d->Ss + 1) / 64 : 0);
    const JDIMENSION iMcuRows = d->total_iMCU_rows;
    const JDIMENSION iMcuHeight = d->max_v_samp_factor * d->min_DCT_scaled_size;
    const JDIMENSION decodedRows =
        jpeg_has_multiple_scans(d) || budget->neededRows / iMcuHeight >= iMcuRows
            ? iMcuRows
            : budget->neededRows / iMcuHeight + 2;
    for (int i = 0; i < d->comps_in_scan; ++i) {
        const jpeg_component_info* c = d->cur_comp_info[i];
        const std::uint64_t blocks =
            std::uint64_t{c->width_in_blocks} * c->height_in_blocks * decodedRows / iMcuRows;
        budget->work += blocks * perBlock;
    }
    if (budget->work > kMaxJpegWork)
        stopForWork(cinfo);
}
static void initSource(j_decompress_ptr) {}
static void termSource(j_decompress_ptr) {}
static boolean fillSource(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    std::size_t n = 0;
    if (src->stream) {
        n = src->stream->read({src->buffer, kSourceChunk});
        src->pub.next_input_byte = src->buffer;
    } else {
        n = std::min(kSourceChunk, src->size - src->at);
        src->pub.next_input_byte = src->data + src->at;
        src->at += n;
    }
    if (n == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.next_input_byte = src->buffer;
        n = 2;
    }
    src->pub.bytes_in_buffer = n;
    src->fed += n;
    // What was read so far is charged; stopping here stops libjpeg at most a chunk late.
    if (workSoFar(reinterpret_cast<j_common_ptr>(cinfo)) > kMaxJpegWork)
        stopForWork(reinterpret_cast<j_common_ptr>(cinfo));
    return TRUE;
}
static void skipSource(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    const auto n = static_cast<std::size_t>(count);
    // Bytes skipped cost nothing.
    src->skipped += std::min(n, src->pub.bytes_in_buffer);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    const std::size_t beyond = n - src->pub.bytes_in_buffer;
    if (src->stream)
        src->stream->seek(src->stream->position() + beyond);
    else
        src->at += std::min(beyond, src->size - src->at);
    src->pub.bytes_in_buffer = 0;
}

// Warnings print nothing and decoding goes on; the end of the data is noted. A Huffman decoder
// that runs out of data meets an end-of-image marker (the file's own, or the one put after
// the end of the file) and says so when it needs bits past it, in the block row that is cut;
// the arithmetic decoder says nothing, so there the end of the file, which libjpeg may reach
// while reading ahead, marks the cut.
static void noteWarning(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0 || !cinfo->is_decompressor)
        return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const int code = cinfo->err->msg_code;
    const bool atEoi = code == JWRN_HIT_MARKER && d->unread_marker == JPEG_EOI;
    if (code == JWRN_JPEG_EOF || atEoi)
        err->sawEnd = true;
    if (!(atEoi || (code == JWRN_JPEG_EOF && d->arith_code)))
        return;
    // Only the first scan decides which rows hold any data.
    if ((err->oneScan || d->input_scan_number <= 1) && err->dataEndRow == ErrorManager::kNoEnd)
        err->dataEndRow = d->input_iMCU_row * d->max_v_samp_factor * d->min_DCT_scaled_size;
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

// Where the compressed data comes from: bytes in memory, or a stream.
struct Input {
    Source* source = nullptr;
    std::uint64_t size = 0;
};

// Turns rows that libjpeg wrote as blue, green, red, 0xFF bytes into screen words (0x00RRGGBB),
// while they are still in the cache.
void clearFourthBytes(gfx::Bitmap* screen, JDIMENSION from, JDIMENSION to) {
    const std::size_t width = static_cast<std::size_t>(screen->width());
    for (JDIMENSION y = from; y < to; ++y) {
        std::uint32_t* const row = screen->row(static_cast<int>(y));
        for (std::size_t x = 0; x < width; ++x)
            row[x] &= 0xFFFFFFu;
    }
}

// Pictures from this size on are written past the cache, which they would not fit.
constexpr std::size_t kPastCacheBytes = 4u << 20;

// One row of blue, green, red, 0xFF bytes into screen words; past the cache when asked.
void copyClearingFourthBytes(const JSAMPLE* from, std::uint32_t* to, std::size_t width,
                             bool pastCache) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0xFFFFFF);
    if (pastCache) {
        for (; x < width && reinterpret_cast<std::uintptr_t>(to + x) % 16 != 0; ++x) {
            std::uint32_t w;
            std::memcpy(&w, from + 4 * x, 4);
            to[x] = w & 0xFFFFFFu;
        }
        for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), _mm_and_si128(v, low));
        }
    } else {
        for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_and_si128(v, low));
        }
    }
#else
    (void)pastCache;
#endif
    for (; x < width; ++x) {
        std::uint32_t w;
        std::memcpy(&w, from + 4 * x, 4);
        to[x] = w & 0xFFFFFFu;
    }
}

// Why a file that gave no row was refused, from what libjpeg last said.
ReadError refusalOf(const ErrorManager& err) {
    if (err.pub.msg_code == JERR_OUT_OF_MEMORY)
        return ReadError::OutOfMemory;
    // Without a backing store this is the memory limit turning the file down; the other two
    // are libjpeg's own bounds on the sides.
    if (err.pub.msg_code == JERR_NO_BACKING_STORE || err.pub.msg_code == JERR_IMAGE_TOO_BIG ||
        err.pub.msg_code == JERR_WIDTH_OVERFLOW)
        return ReadError::TooLarge;
    return err.sawEnd ? ReadError::ShortData : ReadError::Unreadable;
}

// The C-style core: between setjmp and any jump only libjpeg calls and plain data. None when
// `out` (or, for a colour image when `screen` is given, `screen`) holds a picture with at least
// one decoded row; otherwise why not.
ReadError decodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, ScanBudget* budget,
                     jpeg::CoefficientStore* store, Input in, Window window, gfx::Dib* out,
                     gfx::Bitmap* screen) {
    if (setjmp(err->jump)) {
#if defined(__SSE2__)
        _mm_sfence();  // rows may have been written past the cache
#endif
        // Whatever was decoded before the error stays; the rest of the picture is zero.
        if (budget->tooManyScans)
            return ReadError::TooManyScans;
        if (budget->tooMuchWork)
            return ReadError::TooMuchWork;
        if ((!out->empty() || (screen && !screen->empty())) &&
            std::min<JDIMENSION>(JDIMENSION{err->rowsWritten}, err->dataEndRow) > 0)
            return ReadError::None;
        return refusalOf(*err);
    }
    jpeg_create_decompress(cinfo);
    cinfo->progress = &budget->pub;
    const std::uint64_t size = in.size;
    cinfo->mem->max_memory_to_use = static_cast<long>(jpegMemoryLimit(size));
    cinfo->src = &in.source->pub;
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return ReadError::Unreadable;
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
        // Straight into the picture's rows in their stored order: into the screen picture's
        // words when there is one.
        cinfo->out_color_space = screen ? JCS_EXT_BGRX : JCS_EXT_BGR;
    }
    const bool direct = screen && kind == Output::Colour;
    // A separate name: `screen` is read after a jump, so it is never changed after setjmp.
    gfx::Bitmap* const target = direct ? screen : nullptr;

    gfx::InfoHeader info;
    info.width = window.clipWidth(cinfo->image_width);
    info.height = -window.clipHeight(cinfo->image_height);
    info.bitCount = kind == Output::Grey ? 8 : direct ? 32 : 24;
    const std::uint64_t limit = jpegPictureLimit(size);
    // Charged as the 24-bit picture whichever picture is made, so that a file is refused or
    // read alike on the screen path and the other.
    if (gfx::rowStride(static_cast<std::uint64_t>(info.width), kind == Output::Grey ? 8 : 24) *
            static_cast<std::uint64_t>(-info.height) >
        limit) {
        return ReadError::TooLarge;
    }
    if (direct) {
        *target = gfx::Bitmap::unfilled(info.width, -info.height);
        if (target->empty())
            return ReadError::OutOfMemory;
    } else if (!out->create(info, limit, gfx::Dib::Contents::Undefined)) {
        return ReadError::OutOfMemory;
    }
    auto rowAt = [out, target](JDIMENSION y) {
        return target ? reinterpret_cast<JSAMPROW>(target->row(static_cast<int>(y)))
                      : out->rowFromTop(static_cast<int>(y));
    };

    budget->neededRows = static_cast<JDIMENSION>(-info.height);
    // A file of several scans is read whole before its first row: only the blocks the window
    // shows keep their coefficients. The arithmetic decoder reads more of a block than which
    // coefficients are zero when it refines them, so its files keep every block.
    if (!window.whole() && jpeg_has_multiple_scans(cinfo) && !cinfo->arith_code) {
        store->pixelCols = kind == Output::Grey ? ~JDIMENSION{0}
                                                : static_cast<JDIMENSION>(info.width) + kCropMargin;
        store->pixelRows = static_cast<JDIMENSION>(-info.height);
        store->limit = jpegMemoryLimit(size);
        jpeg::keepWindowCoefficients(cinfo, store);
    }

    jpeg_start_decompress(cinfo);
    if (kind == Output::Grey) {
        const int colours = std::min(cinfo->actual_number_of_colors, 256);
        for (int i = 0; i < colours; ++i) {
            const std::uint32_t v = cinfo->colormap[0][i];
            out->table()[i] = (v << 16) | (v << 8) | v;
        }
        out->header().clrUsed = static_cast<std::uint32_t>(colours);
    }

    const JDIMENSION heldWidth = static_cast<JDIMENSION>(info.width);
    if (kind != Output::Grey && heldWidth + kCropMargin < cinfo->output_width) {
        JDIMENSION x = 0, width = heldWidth + kCropMargin;
        jpeg_crop_scanline(cinfo, &x, &width);
    }
    const JDIMENSION width = cinfo->output_width;
    // Rows past the end of a one-scan file's data would be cleared again: they are not decoded.
    const JDIMENSION height =
        std::min<JDIMENSION>(cinfo->output_height, static_cast<JDIMENSION>(-info.height));
    if (kind == Output::FourComponent) {
        const bool inverted = cinfo->saw_Adobe_marker;
        JSAMPARRAY samples = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                         JPOOL_IMAGE, width * 4, 1);
        while (cinfo->output_scanline < std::min(height, err->dataEndRow)) {
            const JDIMENSION y = cinfo->output_scanline;
            if (jpeg_read_scanlines(cinfo, samples, 1) == 0)
                break;
            cmykToBgr(samples[0], out->rowFromTop(static_cast<int>(y)), heldWidth, inverted);
            err->rowsWritten = y + 1;
        }
    } else if (width > heldWidth) {
        // Decoded wider than held: through a row of our own.
        const int bytes = kind == Output::Grey ? 1 : direct ? 4 : 3;
        JSAMPARRAY samples = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                         JPOOL_IMAGE, width * bytes, 1);
        while (cinfo->output_scanline < std::min(height, err->dataEndRow)) {
            const JDIMENSION y = cinfo->output_scanline;
            if (jpeg_read_scanlines(cinfo, samples, 1) == 0)
                break;
            std::memcpy(rowAt(y), samples[0], heldWidth * bytes);
            if (target)
                clearFourthBytes(target, y, y + 1);
            err->rowsWritten = y + 1;
        }
    } else if (target) {
        // libjpeg writes rows that start on 16 bytes past the cache, which would leave the pad
        // bytes to be fetched back from memory. So its rows go to a few of our own that start
        // off that line and stay in the cache, and from there into the picture.
        const std::size_t rowBytes = (std::size_t{width} * 4 + 63) / 64 * 64;
        auto* scratch = static_cast<JSAMPLE*>((*cinfo->mem->alloc_large)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, rowBytes * kMaxRowsPerCall + 64));
        JSAMPROW rows[kMaxRowsPerCall];
        for (int i = 0; i < kMaxRowsPerCall; ++i)
            rows[i] = scratch + 4 + rowBytes * static_cast<std::size_t>(i);
        const bool pastCache = std::size_t{width} * 4 * height >= kPastCacheBytes;
        while (cinfo->output_scanline < std::min(height, err->dataEndRow)) {
            const JDIMENSION y = cinfo->output_scanline;
            const JDIMENSION n = std::min<JDIMENSION>(kMaxRowsPerCall, height - y);
            const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, n);
            if (got == 0)
                break;
            for (JDIMENSION i = 0; i < got; ++i)
                copyClearingFourthBytes(rows[i], target->row(static_cast<int>(y + i)), width,
                                        pastCache);
            err->rowsWritten = cinfo->output_scanline;
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
    } else {
        JSAMPROW rows[kMaxRowsPerCall];
        while (cinfo->output_scanline < std::min(height, err->dataEndRow)) {
            const JDIMENSION y = cinfo->output_scanline;
            const JDIMENSION n = std::min<JDIMENSION>(kMaxRowsPerCall, height - y);
            for (JDIMENSION i = 0; i < n; ++i)
                rows[i] = rowAt(y + i);
            if (jpeg_read_scanlines(cinfo, rows, n) == 0)
                break;
            err->rowsWritten = cinfo->output_scanline;
        }
    }
    // Finishing reads the rest of the data; a window that ends above the last row needs none
    // of it.
    if (cinfo->output_scanline == cinfo->output_height)
        jpeg_finish_decompress(cinfo);
    if (std::min<JDIMENSION>(JDIMENSION{err->rowsWritten}, err->dataEndRow) > 0)
        return ReadError::None;
    return err->sawEnd ? ReadError::ShortData : ReadError::Unreadable;
}

// Decodes into `picture`, or for a colour image when `screen` is given into `screen`; None, or
// why there is no picture.
ReadError decode(Input in, Window window, gfx::Dib& picture, gfx::Bitmap* screen) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jumpOnError;
    err.pub.output_message = printNothing;
    err.pub.emit_message = noteWarning;
    ScanBudget budget{};
    budget.pub.progress_monitor = countScan;
    jpeg::CoefficientStore store{};
    const ReadError why = decodeInto(&cinfo, &err, &budget, &store, in, window, &picture, screen);
    jpeg_destroy_decompress(&cinfo);
    if (why != ReadError::None) {
        picture.reset();
        if (screen)
            *screen = gfx::Bitmap();
        return why;
    }
    // Rows the data did not reach, or that an error left undecoded, are black.
    const bool direct = screen && !screen->empty();
    const int height = direct ? screen->height() : picture.height();
    const int decoded = static_cast<int>(
        std::min<JDIMENSION>({err.dataEndRow, err.rowsWritten, static_cast<JDIMENSION>(height)}));
    if (direct) {
        for (int y = decoded; y < height; ++y)
            std::fill_n(screen->row(y), screen->width(), 0u);
        return ReadError::None;
    }
    const std::size_t used = static_cast<std::size_t>(picture.width()) * (picture.bitCount() / 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.rowFromTop(y);
        const std::size_t from = y < decoded ? used : 0;
        std::memset(row + from, 0, picture.stride() - from);
    }
    return ReadError::None;
}

Decoded<gfx::Dib> decode(Input in, Window window) {
    Decoded<gfx::Dib> out;
    out.result.error = decode(in, window, out.picture, nullptr);
    return out;
}

// The screen picture: straight from libjpeg for colour images, through the device-independent
// picture for the others.
Decoded<gfx::Bitmap> decodeToScreen(Input in, Window window) {
    gfx::Dib picture;
    gfx::Bitmap screen;
    if (const ReadError why = decode(in, window, picture, &screen); why != ReadError::None)
        return why;
    if (!screen.empty())
        return screen;
    return picture.toBitmap(window.width, window.height);
}

std::unique_ptr<Source> makeSource() {
    auto source = std::make_unique<Source>();
    source->pub.init_source = initSource;
    source->pub.fill_input_buffer = fillSource;
    source->pub.skip_input_data = skipSource;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = termSource;
    return source;
}

std::unique_ptr<Source> sourceOf(std::span<const std::uint8_t> bytes) {
    auto source = makeSource();
    source->data = bytes.data();
    source->size = bytes.size();
    return source;
}

std::unique_ptr<Source> sourceOf(Stream& stream) {
    auto source = makeSource();
    source->stream = &stream;
    return source;
}

}  // namespace

std::uint64_t jpegPictureLimit(std::uint64_t fileSize) {
    return std::min(gfx::Dib::kMaxPixelBytes,
                    std::min(fileSize, gfx::Dib::kMaxPixelBytes) * kJpegExpansionLimit);
}

std::uint64_t jpegMemoryLimit(std::uint64_t fileSize) {
    return std::min(kMaxJpegMemory,
                    kFreeJpegMemory + std::min(fileSize, kMaxJpegMemory) * kJpegExpansionLimit);
}

Decoded<gfx::Dib> decodeJpeg(std::span<const std::uint8_t> bytes, Window window) {
    if (bytes.empty())
        return ReadError::ShortHeader;
    return decode(Input{sourceOf(bytes).get(), bytes.size()}, window);
}

Decoded<gfx::Dib> readJpegFromStream(Stream& stream, Window window) {
    if (stream.remaining() == 0)
        return ReadError::ShortHeader;
    return decode(Input{sourceOf(stream).get(), stream.remaining()}, window);
}

Decoded<gfx::Bitmap> decodeJpegToScreen(std::span<const std::uint8_t> bytes, Window window) {
    if (bytes.empty())
        return ReadError::ShortHeader;
    return decodeToScreen(Input{sourceOf(bytes).get(), bytes.size()}, window);
}

Decoded<gfx::Bitmap> readJpegToScreen(Stream& stream, Window window) {
    if (stream.remaining() == 0)
        return ReadError::ShortHeader;
    return decodeToScreen(Input{sourceOf(stream).get(), stream.remaining()}, window);
}

Decoded<gfx::Dib> readJpegFile(const std::string& path, Window window) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok())
        return ReadError::CannotOpen;
    return readJpegFromStream(file, window);
}

}  // namespace formats
