/*
 * Decodes the named resource's bytes as a BMP straight from memory, then converts the picture to
 * the screen's format.
 */
#include "editor/Glyphs.h"

#include "formats/Bmp.h"
#include "formats/Stream.h"
#include "gfx/Dib.h"
#include "resources/Resources.h"

namespace editor {

gfx::Bitmap loadGlyph(std::string_view name) {
    const auto bytes = resources::find(name);
    formats::MemoryStream stream(bytes.data(), bytes.size());
    gfx::Dib dib;
    if (!formats::ReadBmpFromStream(dib, stream))
        return {};
    return dib.toBitmap();
}

}  // namespace editor
