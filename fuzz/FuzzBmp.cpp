#include <cstdint>
#include <cstdlib>

#include "formats/Bmp.h"
#include "fuzz/LoadPath.h"
#include "fuzz/Window.h"

namespace {

// A refusal must leave the picture empty and the stream where it was.
formats::ReadResult read(const std::uint8_t* data, std::size_t size, formats::Window window,
                         gfx::Dib& dib) {
    formats::MemoryStream stream(data, size);
    const formats::ReadResult result = formats::ReadBmpFromStream(dib, stream, window);
    if (!result && (!dib.empty() || stream.position() != 0))
        __builtin_trap();
    return result;
}

// The screen picture read straight from the file is the read picture's, word for word, and
// exists exactly when it does (a picture no screen picture is made of gives none either way).
void checkScreen(const std::uint8_t* data, std::size_t size, formats::Window window,
                 const gfx::Dib* read) {
    formats::MemoryStream stream(data, size);
    const auto screen = formats::ReadBmpToScreen(stream, window);
    if (screen.ok() != (read != nullptr) || (!screen && stream.position() != 0) ||
        (screen && !(screen.picture == read->toBitmap(window.width, window.height))))
        __builtin_trap();
}

std::int64_t le(const std::uint8_t* p, int bytes) {
    std::int64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// The size the headers give, when they are there.
struct Size {
    std::int64_t width = 0, height = 0, bits = 0;
};

bool headerSize(const std::uint8_t* data, std::size_t size, Size& out) {
    const std::size_t info = size >= 2 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
    if (size < info + 4)
        return false;
    const bool core = le(data + info, 4) == 12;
    if (size < info + (core ? 12 : 16))
        return false;
    out.width = core ? le(data + info + 4, 2) : static_cast<std::int32_t>(le(data + info + 4, 4));
    out.height = std::llabs(core ? le(data + info + 6, 2)
                                 : static_cast<std::int32_t>(le(data + info + 8, 4)));
    out.bits = le(data + info + (core ? 10 : 14), 2);
    return true;
}

// The full read holds the whole buffer, which may be far larger than the pixels suggest;
// only buffers it always holds are read whole.
bool small(const Size& s) {
    return fuzz::small(s.width, s.height) &&
           gfx::rowStride(static_cast<std::uint64_t>(s.width), s.bits) * s.height <=
               fuzz::kMaxFullBytes;
}

}  // namespace

// The load path's reads, with the editor's window and a small one, each against the full
// read of pictures small enough to read whole; then the file loaded as the editor loads it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file(".bmp");
    Size s;
    const bool sized = headerSize(data, size, s);
    // Headers too short to say a size are refused at once whatever the window.
    gfx::Dib full;
    const bool wholeMade = !sized || small(s);
    const formats::ReadResult wholeResult =
        wholeMade ? read(data, size, {}, full) : formats::ReadResult{};
    const fuzz::Whole whole = !wholeMade     ? fuzz::Whole::unknown()
                              : !wholeResult ? fuzz::Whole::refused(wholeResult)
                                             : fuzz::Whole::loaded(full.toBitmap());
    fuzz::checkLoadPath(file.hold(data, size), whole, true, data, size);

    gfx::Dib editor;
    const bool readable = read(data, size, fuzz::kEditorWindow, editor).ok();
    checkScreen(data, size, fuzz::kEditorWindow, readable ? &editor : nullptr);
    if (!readable)
        return 0;
    if (!sized)
        __builtin_trap();  // read means the headers are there
    // A picture within the editor's window was read whole already.
    const bool within =
        s.width < fuzz::kEditorWindow.width && s.height < fuzz::kEditorWindow.height;
    if (!within && small(s) && !wholeResult)
        __builtin_trap();  // a small picture read with a window is read whole too
    const gfx::Dib* reference = within ? &editor : small(s) ? &full : nullptr;
    fuzz::checkWindow(editor, fuzz::kEditorWindow, reference);
    const formats::Window w = fuzz::smallWindow(data, size);
    gfx::Dib part;
    if (!read(data, size, w, part))
        __builtin_trap();  // the same file with a smaller window
    checkScreen(data, size, w, &part);
    fuzz::checkWindow(part, w, reference);
    return 0;
}
