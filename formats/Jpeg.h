#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/Dib.h"

namespace formats {

// Decodes a JPEG held in memory with libjpeg: full size, block smoothing, one pass. Greyscale
// images give an 8-bit picture quantised by libjpeg to at most 236 levels, its colour table
// holding libjpeg's grey map; four-component images (CMYK, YCCK) are converted to RGB; every
// picture other than greyscale is 24-bit (blue, green, red bytes). Rows are top-down.
//
// No picture for empty input, an unreadable header or a picture above jpegPictureLimit(). An
// error after the header ends decoding silently: the rows decoded so far are kept and the
// rest stay black. libjpeg's warnings (corrupt data) do not stop it; when the data ends early
// in a one-scan file, the rows it did not reach stay black too. A progressive file cut short
// keeps every row as far as the scans that arrived refine it.
std::optional<gfx::Dib> decodeJpeg(std::span<const std::uint8_t> bytes);

// Reads the whole file, then decodes it; no picture when it cannot be read.
std::optional<gfx::Dib> readJpegFile(const std::string& path);

// The largest picture, in pixel bytes, accepted from a file of `fileSize` bytes. JPEG data can
// be compressed far more than run-length data, so the bound is generous, but a tiny file still
// cannot ask for a gigabyte.
std::uint64_t jpegPictureLimit(std::uint64_t fileSize);

}  // namespace formats
