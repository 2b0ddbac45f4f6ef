#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/Png.h"
#include "formats/Stream.h"
#include "fuzz/LoadPath.h"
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

// The file loaded as the editor loads it, against the whole decode of pictures small enough
// to decode whole here (the size is the file's own, read from its header).
void checkLoadPath(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 |
               data[at + 3];
    };
    const bool sized = size >= 24;
    const std::uint32_t width = sized ? be32(16) : 0, height = sized ? be32(20) : 0;
    fuzz::Whole whole;
    if (!sized || width == 0 || height == 0 || fuzz::small(width, height)) {
        const formats::PngPicture p = read(data, size, {});
        whole = !p.result ? fuzz::Whole::refused(p.result) : fuzz::Whole::loaded(p.picture);
    }
    fuzz::checkLoadPath(path, whole, true, data, size);
}

}  // namespace

// The load path's read with the editor's window and a small one, against the whole read of
// pictures small enough to read whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file(".png");
    checkLoadPath(file.hold(data, size), data, size);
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
