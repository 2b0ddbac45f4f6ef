#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/Pcx.h"
#include "formats/Stream.h"
#include "fuzz/LoadPath.h"
#include "fuzz/Window.h"

namespace {

// A refusal must say why, leave no picture and the stream where it was.
const gfx::Dib* read(const std::uint8_t* data, std::size_t size, formats::Window window,
                     formats::PcxDecoder& decoder) {
    formats::MemoryStream stream(data, size);
    const formats::ReadResult ok = decoder.readFromStream(stream, window);
    if (ok.ok() != (decoder.picture() != nullptr) || (!ok && stream.position() != 0) ||
        (!ok && ok.error == formats::ReadError::None))
        __builtin_trap();
    return decoder.picture();
}

// The screen picture made while decoding is the decoded picture's, word for word, and exists
// exactly when that picture does.
void checkScreen(const std::uint8_t* data, std::size_t size, formats::Window window,
                 const gfx::Dib* decoded) {
    formats::MemoryStream stream(data, size);
    const auto screen = formats::PcxDecoder::readToScreen(stream, window);
    if (screen.ok() != (decoded != nullptr) || (!screen && !screen.picture.empty()) ||
        (screen && !(screen.picture == decoded->toBitmap(window.width, window.height))))
        __builtin_trap();
}

// Both block steps of the run-length decoding make the same picture.
void checkBlockSteps(const std::uint8_t* data, std::size_t size, const gfx::Dib* shown) {
    using formats::PcxDecoder;
    if (!shown || !PcxDecoder::useBlockStep(PcxDecoder::BlockStep::Compares))
        return;
    PcxDecoder plain;
    const gfx::Dib* other = read(data, size, fuzz::kEditorWindow, plain);
    PcxDecoder::useBlockStep(PcxDecoder::BlockStep::Shuffles);
    if (!other || other->height() != shown->height() || other->stride() != shown->stride())
        __builtin_trap();
    for (int y = 0; y < shown->height(); ++y) {
        if (std::memcmp(other->rowFromTop(y), shown->rowFromTop(y), shown->stride()) != 0)
            __builtin_trap();
    }
}

// The file loaded as the editor loads it, against the whole decode of pictures small enough
// to decode whole here.
void checkLoadPath(const std::string& path, const std::uint8_t* data, std::size_t size) {
    fuzz::Whole whole;
    const bool sized = size >= 12;
    const int width = sized ? ((data[8] | data[9] << 8) - (data[4] | data[5] << 8)) + 1 : 0;
    const int height = sized ? ((data[10] | data[11] << 8) - (data[6] | data[7] << 8)) + 1 : 0;
    if (!sized || width <= 0 || height <= 0 || fuzz::small(width, height)) {
        formats::PcxDecoder decoder;
        formats::MemoryStream stream(data, size);
        const formats::ReadResult r = decoder.readFromStream(stream);
        whole = !r ? fuzz::Whole::refused(r) : fuzz::Whole::loaded(decoder.picture()->toBitmap());
    }
    fuzz::checkLoadPath(path, whole, true, data, size);
}

}  // namespace

// The load path's reads, with the editor's window and a small one, each against the full
// read of pictures small enough to read whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file(".pcx");
    checkLoadPath(file.hold(data, size), data, size);
    formats::PcxDecoder editor;
    const gfx::Dib* shown = read(data, size, fuzz::kEditorWindow, editor);
    checkScreen(data, size, fuzz::kEditorWindow, shown);
    checkBlockSteps(data, size, shown);
    if (!shown)
        return 0;
    const int width = ((data[8] | data[9] << 8) - (data[4] | data[5] << 8)) + 1;
    const int height = ((data[10] | data[11] << 8) - (data[6] | data[7] << 8)) + 1;
    // A picture within the editor's window was read whole already.
    const bool whole = width < fuzz::kEditorWindow.width && height < fuzz::kEditorWindow.height;
    formats::PcxDecoder decoder;
    const gfx::Dib* full = whole                        ? shown
                           : fuzz::small(width, height) ? read(data, size, {}, decoder)
                                                        : nullptr;
    if (fuzz::small(width, height) && !full)
        __builtin_trap();
    fuzz::checkWindow(*shown, fuzz::kEditorWindow, full);
    const formats::Window w = fuzz::smallWindow(data, size);
    formats::PcxDecoder small;
    const gfx::Dib* part = read(data, size, w, small);
    if (!part)
        __builtin_trap();
    checkScreen(data, size, w, part);
    fuzz::checkWindow(*part, w, full);
    return 0;
}
