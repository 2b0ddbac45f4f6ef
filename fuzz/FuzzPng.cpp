#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/Png.h"
#include "formats/Stream.h"
#include "fuzz/Window.h"

namespace {

// A refusal leaves no picture; a picture is never larger than its window.
formats::PngPicture read(const std::uint8_t* data, std::size_t size, formats::Window window) {
    formats::MemoryStream stream(data, size);
    formats::PngPicture p = formats::decodePng(stream, window);
    if (p.result.ok() == p.picture.empty() || p.picture.width() > window.width ||
        p.picture.height() > window.height)
        __builtin_trap();
    return p;
}

// Every pixel of the part must be the whole picture's.
void check(const gfx::Bitmap& part, const gfx::Bitmap& whole) {
    if (part.width() > whole.width() || part.height() > whole.height())
        __builtin_trap();
    for (int y = 0; y < part.height(); ++y)
        if (std::memcmp(part.row(y), whole.row(y), sizeof(std::uint32_t) * part.width()) != 0)
            __builtin_trap();
}

}  // namespace

// The load path's read with the editor's window and a small one, against the whole read of
// pictures small enough to read whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const formats::PngPicture shown = read(data, size, fuzz::kEditorWindow);
    if (!shown.result.ok() || !fuzz::small(shown.fileWidth, shown.fileHeight))
        return 0;
    const formats::PngPicture whole = read(data, size, {});
    if (!whole.result.ok())
        __builtin_trap();
    check(shown.picture, whole.picture);
    const formats::PngPicture part = read(data, size, fuzz::smallWindow(data, size));
    if (!part.result.ok())
        __builtin_trap();
    check(part.picture, whole.picture);
    return 0;
}
