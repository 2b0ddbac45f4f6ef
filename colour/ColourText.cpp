/*
 * Formats a colour as hex digits followed by its three decimal components.
 */
#include "colour/ColourText.h"

#include <cstdio>

namespace colour {

std::string colourText(gfx::Color c) {
    const gfx::Color v = gfx::resolve(c);
    const int r = gfx::redOf(v), g = gfx::greenOf(v), b = gfx::blueOf(v);
    // Seven characters and the terminating null fill this exactly, with two digits for each
    // component.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", r, g, b);
    return std::string(hex) + " (красный " + std::to_string(r) + ", зелёный " + std::to_string(g) +
           ", синий " + std::to_string(b) + ")";
}

}  // namespace colour
