#pragma once

#include <cstdint>
#include <string>

#include "formats/ReadResult.h"
#include "formats/Stream.h"
#include "formats/Window.h"
#include "gfx/Bitmap.h"

namespace formats {

// A decoded PNG: the screen picture of its top-left part, and why it was refused if it was.
struct PngPicture : Decoded<gfx::Bitmap> {
    // The size the file declares, whatever part of it was decoded.
    int fileWidth = 0;
    int fileHeight = 0;
};

// Decodes a PNG with libpng into a screen-format picture of the window's size at most, the
// file's top-left corner; no more of the file is decoded than that corner needs (an
// interlaced file is read up to its last pass). Every PNG colour type and depth is read: 16-bit
// samples are scaled to 8 bits, palettes and transparency (tRNS) expanded, and alpha is
// composed over white, as icons with alpha are drawn. Gamma and colour profiles are ignored,
// as the other readers ignore theirs.
//
// Refused (an empty picture) with TooLarge before anything is allocated when a side exceeds
// kMaxPngSide, the file's pixels exceed gfx::Bitmap::kMaxPixels or decoding the needed part
// would process more than kMaxPngWork bytes; with OutOfMemory when the picture's memory cannot
// be had; with Unreadable when libpng rejects the file before the first row. A file that fails
// after that keeps the rows it gave; the rest of the picture is black, as with a damaged JPEG.
PngPicture decodePng(Stream& in, Window window = {});

// Reads the file as it decodes; a file that cannot be opened is refused as CannotOpen.
PngPicture readPngFile(const std::string& path, Window window = {});

// The widest or tallest file read: libpng's row buffers follow the width.
inline constexpr std::uint32_t kMaxPngSide = 1u << 20;
// Decompressed and converted bytes a decode may go through; bounds the time a small file that
// claims a large picture, or a wide one, can cost.
inline constexpr std::uint64_t kMaxPngWork = 192ull << 20;

}  // namespace formats
