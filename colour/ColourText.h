#pragma once

#include <string>

#include "gfx/Color.h"

namespace colour {

// A colour as a screen reader says it: "#3A6EA5 (красный 58, зелёный 110, синий 165)". A system
// colour is given as it is now.
std::string colourText(gfx::Color c);

}  // namespace colour
