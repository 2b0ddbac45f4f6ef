/*
 * Rebuilds the whole colour from all three positions on each report, and keeps it before sending
 * it on.
 */
#include "colour/ColourJoiner.h"

namespace colour {

gfx::Color joinColour(int r, int g, int b) {
    return gfx::rgb(r, g, b);
}

void ColourJoiner::join(core::Value&) {
    const int r = red.read().toInteger();
    const int g = green.read().toInteger();
    const int b = blue.read().toInteger();
    // Positions 58, 110 and 165 give 10841658.
    last_ = joinColour(r, g, b);
    output.fire(core::Value::integer(last_));
}

}  // namespace colour
