#include "colour/ColourSplitter.h"

#include "gfx/Color.h"

namespace colour {

void ColourSplitter::split(core::Value& v) {
    // Converted before `Colour` fires: its target works on this same copy and may change it.
    const gfx::Color c = v.toInteger();
    colour.fire(v);

    const gfx::Color resolved = gfx::resolve(c);
    red_ = gfx::redOf(resolved);
    green_ = gfx::greenOf(resolved);
    blue_ = gfx::blueOf(resolved);
    red.fire(core::Value::integer(red_));
    green.fire(core::Value::integer(green_));
    blue.fire(core::Value::integer(blue_));
}

}  // namespace colour
