#include <cstddef>
#include <cstdint>

#include "formats/Jpeg.h"
#include "fuzz/LoadPath.h"
#include "fuzz/Window.h"

// The load path as the editor runs it - the file through LoadPictureFile, the stream source and
// the decode straight to the screen picture, with one of the editor's windows picked by the
// input (each window of a file of several scans costs a whole decode) - against the whole
// decode from memory of frames small enough to decode whole. Larger frames are loaded only
// with the window; the scan, work and memory limits bound them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file(".jpg");
    const std::string& path = file.hold(data, size);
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
    fuzz::Whole whole;
    if (small) {
        // The window decodes no more than the whole decode and is charged no more, so a file
        // the whole decode loads is loaded through every window, with its corner.
        const auto full = formats::decodeJpegToScreen({data, size});
        whole = full ? fuzz::Whole::loaded(full.picture) : fuzz::Whole::refused(full.result);
    }
    const auto windows = fuzz::editorWindows(data, size);
    fuzz::checkLoadPathWindow(path, whole, true,
                              windows[size > 0 ? data[size / 2] % windows.size() : 0]);
    return 0;
}
