#include <cstddef>
#include <cstdint>

#include "formats/Jpeg.h"
#include "fuzz/Window.h"

// The load path's read, with the editor's window or a small one (one of them per input, as
// every window of a file with several scans costs a whole decode), against the full decode of
// frames small enough to decode whole. Larger frames are decoded only with the window, as the
// editor does; the scan, work and memory limits bound them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const formats::Window w =
        size > 0 && (data[size / 3] & 1) ? fuzz::smallWindow(data, size) : fuzz::kEditorWindow;
    const auto shown = formats::decodeJpeg(bytes, w);
    // A refusal says why and holds no picture.
    if (!shown && (shown.error() == formats::ReadError::None || !shown.picture.empty()))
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
    // A picture within the window was read whole already.
    const bool whole =
        shown && shown.picture.width() < w.width && shown.picture.height() < w.height;
    if (whole || !small) {
        if (shown)
            fuzz::checkWindow(shown.picture, w, nullptr);
        return 0;
    }
    const auto full = formats::decodeJpeg(bytes);
    if (!shown) {
        // The window decodes less, so it may end before an error the full decode meets, but
        // a window that holds every row meets the same ones.
        if (full && full.picture.height() <= w.height)
            __builtin_trap();
        return 0;
    }
    fuzz::checkWindow(shown.picture, w, full ? &full.picture : nullptr);
    return 0;
}
