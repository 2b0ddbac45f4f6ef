#pragma once

#include <string_view>

#include "gfx/Bitmap.h"

namespace editor {

// A tool glyph of the program's resources ("BITMAP1", "BITMAP2", "BITMAP3") in screen format;
// an empty picture if the resource is missing or unreadable.
gfx::Bitmap loadGlyph(std::string_view name);

}  // namespace editor
