#include <cstdint>

#include "formats/Icon.h"
#include "fuzz/LoadPath.h"

// A refusal must leave the icon empty and the stream where it was; a read icon must draw. The
// file loaded as the editor loads it must come to the same, refusal or picture.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::InputFile file(".ico");
    formats::MemoryStream stream(data, size);
    formats::Icon icon;
    icon.setSize(32);
    const formats::ReadResult result = formats::ReadIconFromStream(icon, stream);
    if (!result) {
        if (!icon.empty() || stream.position() != 0)
            __builtin_trap();
        fuzz::checkLoadPath(file.hold(data, size), fuzz::Whole::refused(result), false, data, size);
        return 0;
    }
    const gfx::Bitmap drawn = formats::IconToBitmap(icon, gfx::kWhite);
    if (drawn.width() != icon.size() || drawn.height() != icon.size())
        __builtin_trap();
    fuzz::checkLoadPath(file.hold(data, size), fuzz::Whole::loaded(drawn), false, data, size);
    return 0;
}
