#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/ReadResult.h"
#include "formats/Stream.h"
#include "formats/Window.h"
#include "gfx/Dib.h"

namespace formats {

// Decodes a JPEG with libjpeg: full size, block smoothing, one pass. Greyscale images give an
// 8-bit picture quantised by libjpeg to at most 236 levels, its colour table holding libjpeg's
// grey map; four-component images (CMYK, YCCK) are converted to RGB; every picture other than
// greyscale is 24-bit (blue, green, red bytes). Rows are top-down.
//
// Only the window's top-left part is held: a one-scan file is decoded only down to the
// window's last row and, unless it is greyscale (whose dithering runs along whole rows), only
// a little wider than the window, which leaves the window's pixels as a full decode gives
// them. A file of several scans is read whole first, as libjpeg must; given a window, every
// coefficient is kept only for the blocks the window's pixels depend on (of every other block,
// only which coefficients are not zero, which is what refining it needs), so its memory
// follows the picture's block count at 8 bytes a block (Huffman-coded files; arithmetic-coded
// ones keep every block within the memory limit).
//
// Refused for empty input (ShortHeader), a held picture above jpegPictureLimit() or libjpeg
// needing more than jpegMemoryLimit() (TooLarge), more than kMaxJpegScans scans
// (TooManyScans), more work than kMaxJpegWork (TooMuchWork), memory that cannot be had
// (OutOfMemory), the data ending before the first row is decoded (ShortData) or any other
// error before then (Unreadable).
// An error after that ends decoding silently: the rows decoded so far are kept and the rest
// stay black. libjpeg's warnings (corrupt data) do not stop it. When the data end early - at
// the end of the file or at an end-of-image marker - in a one-scan file or in the first scan
// of a file of several, the rows from the block row it cuts on stay black (none left: a
// refusal, ShortData); a file of several scans cut in a later scan keeps every row as far as
// the scans that arrived refine it.
Decoded<gfx::Dib> decodeJpeg(std::span<const std::uint8_t> bytes, Window window = {});

// The same from the stream's position to its end, read as the decoder goes.
Decoded<gfx::Dib> readJpegFromStream(Stream& stream, Window window = {});

// The same pictures as screen pictures, the window's part of them, as toBitmap() makes them
// from the pictures above; a colour image is decoded straight into the screen picture's words.
Decoded<gfx::Bitmap> decodeJpegToScreen(std::span<const std::uint8_t> bytes, Window window = {});
Decoded<gfx::Bitmap> readJpegToScreen(Stream& stream, Window window = {});

// From a file; CannotOpen when it cannot be opened.
Decoded<gfx::Dib> readJpegFile(const std::string& path, Window window = {});

// The largest picture, in pixel bytes, held from a file of `fileSize` bytes. JPEG data can be
// compressed far more than run-length data, so the bound is generous, but a tiny file cannot
// ask for a large picture.
std::uint64_t jpegPictureLimit(std::uint64_t fileSize);

// The most memory libjpeg may take for a file of `fileSize` bytes, its whole-image buffers for
// files of several scans included.
std::uint64_t jpegMemoryLimit(std::uint64_t fileSize);

// A real progressive file has about ten scans.
constexpr int kMaxJpegScans = 256;

// The work a file may give libjpeg, in units of about a nanosecond of this class of machine:
// what keeps a load under half a second, the window's own decoding included. Each entropy-coded
// byte costs kJpegByteWork (libjpeg's Huffman decoding of the densest data) or, in a refining
// scan, kJpegRefiningByteWork (every bit a correction of a coefficient already known); each
// block a scan covers costs kJpegBlockWork, and a refining scan walks its band of every block,
// coded or not, at kJpegRefiningBandWork for the whole band. A one-scan file is charged for
// the rows the window needs, since no more of it is read; bytes skipped unread cost nothing.
constexpr std::uint64_t kJpegByteWork = 20;
constexpr std::uint64_t kJpegRefiningByteWork = 56;
constexpr std::uint64_t kJpegBlockWork = 30;
constexpr std::uint64_t kJpegRefiningBandWork = 80;
constexpr std::uint64_t kMaxJpegWork = 420'000'000;

}  // namespace formats
