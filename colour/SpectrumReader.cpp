#include "colour/SpectrumReader.h"

namespace colour {

core::Value pointValue(int x, int y) {
    const auto u =
        (static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu);
    return core::Value::integer(static_cast<std::int32_t>(u));
}

int pointX(const core::Value& point) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(point.toInteger()) & 0xFFFFu);
}

int pointY(const core::Value& point) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(point.toInteger()) >> 16);
}

void SpectrumReader::pick(int x, int y) {
    if (x >= 0 && x < picture_.width() && y >= 0 && y < picture_.height())
        last_ = picture_.pixel(x, y);
    output.fire(core::Value::integer(last_));
}

void SpectrumReader::press(core::Value& point) {
    pick(pointX(point), pointY(point));
}

}  // namespace colour
