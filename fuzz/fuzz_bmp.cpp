#include <cstdint>

#include "formats/Bmp.h"

// A refusal must leave the picture empty and the stream where it was.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formats::MemoryStream stream(data, size);
    gfx::Dib picture;
    const formats::ReadResult result = formats::ReadBmpFromStream(picture, stream);
    if (!result) {
        if (!picture.empty() || stream.position() != 0)
            __builtin_trap();
        return 0;
    }
    const gfx::Bitmap screen = picture.toBitmap();
    if (!screen.empty() &&
        (screen.width() != picture.width() || screen.height() != picture.height()))
        __builtin_trap();
    return 0;
}
