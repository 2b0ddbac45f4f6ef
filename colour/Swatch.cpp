/*
 * Answers every press by firing the colour fixed at construction.
 */
#include "colour/Swatch.h"

namespace colour {

Swatch::Swatch(gfx::Color colour) : colour_(colour) {}

void Swatch::press(core::Value&) {
    swatchPicked.fire(core::Value::integer(colour_));
}

}  // namespace colour
