#pragma once

// The program's own pictures, compiled in: "BITMAP1", "BITMAP2" (pencil glyph) and "BITMAP3" (line
// tool glyph) as 32-bit BMP files; "LUMO16", "LUMO32" and "LUMO48", the program icon, as PNG files.

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

// The file's bytes, or an empty span for a name that is not a resource. The bytes live as long as
// the program.
std::span<const std::uint8_t> find(std::string_view name);

}  // namespace resources
