/*
 * Unpacks a point, looks up its pixel and fires on every press, hit or miss.
 */
#include "colour/SpectrumReader.h"

#include "core/Point.h"

namespace colour {

void SpectrumReader::pick(int x, int y) {
    // In a picture 190 pixels wide, 189 is the last x that is read.
    if (x >= 0 && x < picture_.width() && y >= 0 && y < picture_.height())
        last_ = picture_.pixel(x, y);
    output.fire(core::Value::integer(last_));
}

void SpectrumReader::press(core::Value& point) {
    const core::Point p = core::unpackPoint(point.toInteger());
    pick(p.x, p.y);
}

}  // namespace colour
