#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/Jpeg.h"
#include "formats/Stream.h"
#include "fuzz/Window.h"

// The load path as the editor runs it - the stream source and the decode straight to the
// screen picture - with the editor's window or a small one (one of them per input, as every
// window of a file with several scans costs a whole decode), against the whole decode from
// memory of frames small enough to decode whole. Larger frames are decoded only with the
// window; the scan, work and memory limits bound them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const formats::Window w =
        size > 0 && (data[size / 3] & 1) ? fuzz::smallWindow(data, size) : fuzz::kEditorWindow;
    formats::MemoryStream stream(data, size);
    const auto shown = formats::readJpegToScreen(stream, w);
    // A refusal says why and holds no picture; a picture is never larger than its window.
    if (shown.ok() == shown.picture.empty() ||
        (!shown && shown.error() == formats::ReadError::None) || shown.picture.width() > w.width ||
        shown.picture.height() > w.height)
        __builtin_trap();
    // Every frame header counts, wherever it is.
    bool small = true;
    for (std::size_t i = 0; i + 9 <= size; ++i) {
        const std::uint8_t m = data[i + 1];
        if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC)
            continue;
        const int height = data[i + 5] << 8 | data[i + 6];
        const int width = data[i + 7] << 8 | data[i + 8];
        small = small && fuzz::small(width, height);
    }
    if (!small)
        return 0;
    const auto full = formats::decodeJpeg({data, size});
    if (!shown) {
        // The window decodes no more than the whole decode and is charged no more, so a file
        // the whole decode loads is never refused by the window.
        if (full)
            __builtin_trap();
        return 0;
    }
    // The window may end before an error the whole decode meets.
    if (!full)
        return 0;
    const gfx::Bitmap want = full.picture.toBitmap(w.width, w.height);
    if (shown.picture.width() != want.width() || shown.picture.height() != want.height())
        __builtin_trap();
    for (int y = 0; y < want.height(); ++y)
        if (std::memcmp(shown.picture.row(y), want.row(y), sizeof(std::uint32_t) * want.width()))
            __builtin_trap();
    return 0;
}
