#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/ReadResult.h"
#include "formats/Stream.h"
#include "formats/Window.h"
#include "gfx/Dib.h"

namespace formats {

// Reads run-length encoded PCX pictures: 1 bit x 1 plane, 1 bit x 4 planes, 4 bits x 1 plane,
// 8 bits x 1 plane (palette at the end of the file) and 8 bits x 3 planes. The picture is a
// top-down Dib of 1, 4, 8 or 24 bits with its colour table.
//
// Limits: width and height at least 1; the picture's pixel bytes at most
// min(Dib::kMaxPixelBytes, max(64 MiB, 64 x stream size)) - run-length data expands at most
// 63 times, so a larger picture could only come from a hostile header. A bytes-per-line value
// too small for the width is accepted; the bytes it does not cover are 0, as is everything the
// compressed data does not reach.
class PcxDecoder {
public:
    // Ok when a picture was made; otherwise why not (ShortHeader, Unreadable,
    // UnsupportedLayout, TooLarge, OutOfMemory), the stream's position is put back and the
    // decoder holds no picture. Only the window's top-left part is decoded and held; the
    // compressed data after its last row is not read.
    ReadResult readFromStream(Stream& stream, Window window = {});
    // The picture readFromStream() makes as toBitmap(window.width, window.height) turns it into
    // a screen picture; 8-bit and 24-bit pictures are decoded straight into its words.
    static Decoded<gfx::Bitmap> readToScreen(Stream& stream, Window window = {});
    // A file that cannot be opened is refused as CannotOpen.
    ReadResult readFromFile(const std::string& path, Window window = {});

    // The held picture, or nullptr.
    const gfx::Dib* picture() const { return picture_ ? &*picture_ : nullptr; }

    static constexpr std::uint64_t kMinPictureLimit = 64ull << 20;
    static constexpr std::uint64_t kExpansionLimit = 64;
    // The largest picture, in pixel bytes, accepted from a stream of `streamSize` bytes.
    static std::uint64_t pictureLimit(std::uint64_t streamSize);

    // How the run-length decoding takes its data in blocks: with byte shuffles where the
    // processor has them (AVX2, POPCNT and BMI1), else with plain SSE2 compares. The choice is
    // for the whole program; tests run both on one machine. False (and no change) where this
    // processor cannot run the one asked for.
    enum class BlockStep { Shuffles, Compares };
    static bool useBlockStep(BlockStep step);

private:
    // With `screen` and a window of at least one pixel, an 8-bit or 24-bit picture goes there
    // and none is held.
    ReadResult read(Stream& stream, Window window, gfx::Bitmap* screen);

    std::optional<gfx::Dib> picture_;
};

}  // namespace formats
