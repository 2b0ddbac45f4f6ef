#include "formats/Png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace formats {

namespace {

// Ancillary chunks that change nothing we show. libpng is told to skip them unread, so that no
// compressed text or profile is ever inflated or kept.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
    "pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = 17;
// PLTE and tRNS are the only chunks that are kept; anything larger is hostile.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxCachedChunks = 16;
constexpr int kPasses = 7;
constexpr std::size_t kDataPieceBytes = 2048;

// libpng reports fatal errors through the error function, which must not return: it jumps back
// to the function that armed png_jmpbuf. Nothing with a destructor lives in the frames the jump
// leaves: the reader state below is plain, the buffers belong to decodePng, which is never left
// by a jump.
struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Stream* in = nullptr;
    // Rows delivered by libpng so far, counted after each call that returned.
    volatile std::uint64_t rowsRead = 0;
};

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int channels = 0;
    bool interlaced = false;
};

extern "C" {
static void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
static void ignoreWarning(png_structp, png_const_charp) {}
static void readFromStream(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->in->read({data, length}) != length)
        png_error(png, "the file ends early");
}
}

// Rows of the pass that hold pixels, 0 for a pass that is empty at this size.
std::uint32_t passRows(const Header& h, int pass) {
    if (!h.interlaced)
        return pass == 0 ? h.height : 0;
    if (PNG_PASS_COLS(h.width, pass) == 0)
        return 0;
    return PNG_PASS_ROWS(h.height, pass);
}
std::uint32_t passColumns(const Header& h, int pass) {
    return h.interlaced ? PNG_PASS_COLS(h.width, pass) : h.width;
}
std::uint32_t rowOf(const Header& h, std::uint32_t passRow, int pass) {
    return h.interlaced ? PNG_ROW_FROM_PASS_ROW(passRow, pass) : passRow;
}
std::uint32_t columnOf(const Header& h, std::uint32_t passColumn, int pass) {
    return h.interlaced ? PNG_COL_FROM_PASS_COL(passColumn, pass) : passColumn;
}

// The last pass that has any row: a pass before it is read to its end even below the window,
// because the next pass's data follows it.
int lastPass(const Header& h) {
    int last = 0;
    for (int pass = 0; pass < kPasses; ++pass)
        if (passRows(h, pass) > 0)
            last = pass;
    return last;
}

// Rows of the pass that must be read to reach every row of the window it holds.
std::uint32_t rowsToRead(const Header& h, int pass, std::uint32_t windowHeight) {
    const std::uint32_t rows = passRows(h, pass);
    if (pass != lastPass(h))
        return rows;
    std::uint32_t needed = 0;
    while (needed < rows && rowOf(h, needed, pass) < windowHeight)
        ++needed;
    return needed;
}

// Bytes gone through to reach the window: each row's stored bytes twice (inflated and
// unfiltered, then converted) and its pixels after expansion to 8-bit RGBA.
std::uint64_t workFor(const Header& h, std::uint32_t windowHeight) {
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(h.bitDepth) * h.channels;
    std::uint64_t work = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint64_t columns = passColumns(h, pass);
        const std::uint64_t perRow = 1 + 2 * ((columns * bitsPerPixel + 7) / 8) + columns * 4;
        work += perRow * rowsToRead(h, pass, windowHeight);
    }
    return work;
}

// The chunks up to the picture data; nothing is allocated for rows yet.
bool readInfo(Reader& r, Header& h) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_read_info(r.png, r.info);
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(r.png, r.info, &h.width, &h.height, &h.bitDepth, &h.colourType, &interlace,
                 nullptr, nullptr);
    h.channels = png_get_channels(r.png, r.info);
    h.interlaced = interlace != PNG_INTERLACE_NONE;
    return true;
}

// Sets the conversions; libpng then allocates its row buffers, sized by the width.
bool prepareRows(Reader& r) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    // Every kind becomes 8-bit RGBA; passes are spread by hand (no png_set_interlace_handling),
    // so that libpng never needs the whole picture in memory.
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    return png_get_channels(r.png, r.info) == 4 && png_get_bit_depth(r.png, r.info) == 8;
}

// Alpha over white, rounded as icons with alpha are drawn.
inline std::uint32_t overWhite(const png_byte* rgba) {
    const unsigned a = rgba[3];
    std::uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned c = (rgba[i] * a + 255 * (255 - a) + 127) / 255;
        pixel = pixel << 8 | c;
    }
    return pixel;
}

void readPasses(Reader& r, const Header& h, png_bytep scratch, gfx::Bitmap& out) {
    const auto width = static_cast<std::uint32_t>(out.width());
    const auto height = static_cast<std::uint32_t>(out.height());
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::uint32_t rows = rowsToRead(h, pass, height);
        const std::uint32_t columns = passColumns(h, pass);
        for (std::uint32_t passRow = 0; passRow < rows; ++passRow) {
            png_read_row(r.png, scratch, nullptr);
            r.rowsRead = r.rowsRead + 1;
            const std::uint32_t y = rowOf(h, passRow, pass);
            if (y >= height)
                continue;
            std::uint32_t* dst = out.row(static_cast<int>(y));
            for (std::uint32_t i = 0; i < columns; ++i) {
                const std::uint32_t x = columnOf(h, i, pass);
                if (x >= width)
                    break;
                dst[x] = overWhite(scratch + static_cast<std::size_t>(i) * 4);
            }
        }
    }
}

// False when libpng failed; rowsRead then tells whether any row arrived.
bool readRows(Reader& r, const Header& h, png_bytep scratch, gfx::Bitmap& out) {
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    readPasses(r, h, scratch, out);
    return true;
}

PngPicture refusal(ReadError error) {
    PngPicture out;
    out.result.error = error;
    return out;
}

}  // namespace

PngPicture decodePng(Stream& in, Window window) {
    Reader r;
    r.in = &in;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, jumpOnError, ignoreWarning);
    if (!r.png)
        return refusal(ReadError::OutOfMemory);
    r.info = png_create_info_struct(r.png);
    if (!r.info) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        return refusal(ReadError::OutOfMemory);
    }
    png_set_read_fn(r.png, &r, readFromStream);
    // The sides are checked against kMaxPngSide by hand, so that a picture too large is told
    // apart from a damaged one; libpng's own limit only has to admit them.
    png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(r.png, kMaxChunkBytes);
    png_set_chunk_cache_max(r.png, kMaxCachedChunks);
    // libpng reads picture data in pieces of this size; a file cut short loses only its last
    // piece, and a window's worth of rows does not read far past the window.
    png_set_compression_buffer_size(r.png, kDataPieceBytes);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);

    Header h;
    const bool header = readInfo(r, h);
    PngPicture out;
    out.fileWidth = static_cast<int>(h.width);
    out.fileHeight = static_cast<int>(h.height);
    const auto outWidth = static_cast<std::uint32_t>(window.clipWidth(h.width));
    const auto outHeight = static_cast<std::uint32_t>(window.clipHeight(h.height));
    if (!header) {
        out.result.error = ReadError::Unreadable;
    } else if (h.width > kMaxPngSide || h.height > kMaxPngSide ||
               std::uint64_t{h.width} * h.height > gfx::Bitmap::kMaxPixels ||
               workFor(h, outHeight) > kMaxPngWork) {
        out.result.error = ReadError::TooLarge;
    } else if (!prepareRows(r)) {
        out.result.error = ReadError::Unreadable;
    } else {
        // One row of the widest pass, as libpng hands it over.
        std::vector<png_byte> scratch;
        try {
            scratch.resize(static_cast<std::size_t>(h.width) * 4);
        } catch (const std::bad_alloc&) {
        }
        // Rows the file does not reach stay black.
        if (!scratch.empty())
            out.picture =
                gfx::Bitmap(static_cast<int>(outWidth), static_cast<int>(outHeight), gfx::kBlack);
        if (out.picture.empty()) {
            out.result.error = ReadError::OutOfMemory;
        } else if (!readRows(r, h, scratch.data(), out.picture) && r.rowsRead == 0) {
            out.picture = gfx::Bitmap();
            out.result.error = ReadError::Unreadable;
        }
    }
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return out;
}

PngPicture readPngFile(const std::string& path, Window window) {
    FileStream file(path, FileStream::Mode::Read);
    if (!file.ok())
        return refusal(ReadError::CannotOpen);
    return decodePng(file, window);
}

}  // namespace formats
