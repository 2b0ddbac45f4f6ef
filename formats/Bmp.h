#pragma once

#include <string>

#include "formats/ReadResult.h"
#include "formats/Stream.h"
#include "gfx/Dib.h"

namespace formats {

// Reads a Windows bitmap, with or without its 14-byte file header, at the stream's position.
// Info headers of 40 and 12 bytes are read; RLE8 and RLE4 data is decoded into uncompressed rows
// (the header then says BI_RGB). On failure the picture is empty and the stream is back where it
// was.
ReadResult ReadBmpFromStream(gfx::Dib& picture, Stream& stream);

// The same from a file; a file that cannot be opened reads as an empty stream.
ReadResult ReadBmpFromFile(gfx::Dib& picture, const std::string& path);

}  // namespace formats
