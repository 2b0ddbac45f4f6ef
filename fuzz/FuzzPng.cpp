#include <cstddef>
#include <cstdint>

#include "formats/Png.h"
#include "formats/Stream.h"

// The editor's load: the window of the largest edited picture. Files that claim a small
// picture are decoded whole too, and both must agree on the window.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formats::MemoryStream in(data, size);
    const formats::PngPicture window = formats::decodePng(in, 256, 220);
    if (window.result.ok() != !window.picture.empty())
        __builtin_trap();
    if (!window.result.ok() || std::int64_t{window.fileWidth} * window.fileHeight > (1 << 20))
        return 0;
    formats::MemoryStream again(data, size);
    const formats::PngPicture whole = formats::decodePng(again);
    if (!whole.result.ok())
        __builtin_trap();
    for (int y = 0; y < window.picture.height(); ++y)
        for (int x = 0; x < window.picture.width(); ++x)
            if (whole.picture.pixel(x, y) != window.picture.pixel(x, y))
                __builtin_trap();
    return 0;
}
