#pragma once

#include <string>

#include "formats/ReadResult.h"
#include "formats/Stream.h"
#include "formats/Window.h"
#include "gfx/Dib.h"

namespace formats {

// Reads a Windows bitmap, with or without its 14-byte file header, at the stream's position.
// Info headers of 40 and 12 bytes are read; RLE8 and RLE4 data is decoded into uncompressed rows
// (the header then says BI_RGB). Pixel data cut short is read as far as the stream goes and the
// rest is 0 when the file header gives a length; without one it is refused. On failure the
// picture is empty and the stream is back where it was.
//
// Only the window's top-left part is held (its header gives that part's size, in the file's row
// order) and only the bytes it needs are read: the rows it does not show are skipped, and a
// compressed picture is walked through but written only inside the window, and its walk ends at
// the window's last row. The walk reads at most four bytes for each pixel and row up to there,
// 64 KiB more and 64 MiB in all: data past that is taken as missing, as in a file cut short.
ReadResult ReadBmpFromStream(gfx::Dib& picture, Stream& stream, Window window = {});

// The same from a file; a file that cannot be opened reads as an empty stream.
ReadResult ReadBmpFromFile(gfx::Dib& picture, const std::string& path, Window window = {});

// The picture ReadBmpFromStream() reads as Dib::toBitmap(window.width, window.height) turns it
// into a screen picture; uncompressed 8-bit and 24-bit pictures are read straight into its
// words.
Decoded<gfx::Bitmap> ReadBmpToScreen(Stream& stream, Window window = {});

}  // namespace formats
