#include <cstdint>
#include <cstdlib>

#include "formats/Bmp.h"
#include "fuzz/Window.h"

namespace {

// A refusal must leave the picture empty and the stream where it was.
bool read(const std::uint8_t* data, std::size_t size, formats::Window window, gfx::Dib& dib) {
    formats::MemoryStream stream(data, size);
    const formats::ReadResult result = formats::ReadBmpFromStream(dib, stream, window);
    if (!result && (!dib.empty() || stream.position() != 0))
        __builtin_trap();
    return result.ok();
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

}  // namespace

// The load path's reads, with the editor's window and a small one, each against the full
// read of pictures small enough to read whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gfx::Dib editor;
    const bool readable = read(data, size, fuzz::kEditorWindow, editor);
    checkScreen(data, size, fuzz::kEditorWindow, readable ? &editor : nullptr);
    if (!readable)
        return 0;
    // Read means the headers are there.
    const std::size_t info = data[0] == 'B' && data[1] == 'M' ? 14 : 0;
    const bool core = le(data + info, 4) == 12;
    const std::int64_t width =
        core ? le(data + info + 4, 2) : static_cast<std::int32_t>(le(data + info + 4, 4));
    const std::int64_t height = std::llabs(
        core ? le(data + info + 6, 2) : static_cast<std::int32_t>(le(data + info + 8, 4)));
    const std::int64_t bits = le(data + info + (core ? 10 : 14), 2);
    // The full read holds the whole buffer, which may be far larger than the pixels suggest;
    // only buffers it always holds are compared with.
    const bool small =
        fuzz::small(width, height) &&
        gfx::rowStride(static_cast<std::uint64_t>(width), bits) * height <= fuzz::kMaxFullBytes;
    // A picture within the editor's window was read whole already.
    const bool whole = width < fuzz::kEditorWindow.width && height < fuzz::kEditorWindow.height;
    gfx::Dib full;
    const bool haveFull = !whole && small && read(data, size, {}, full);
    if (!whole && small && !haveFull)
        __builtin_trap();  // a small picture read with a window is read whole too
    const gfx::Dib* reference = whole ? &editor : haveFull ? &full : nullptr;
    fuzz::checkWindow(editor, fuzz::kEditorWindow, reference);
    const formats::Window w = fuzz::smallWindow(data, size);
    gfx::Dib part;
    if (!read(data, size, w, part))
        __builtin_trap();  // the same file with a smaller window
    checkScreen(data, size, w, &part);
    fuzz::checkWindow(part, w, reference);
    return 0;
}
