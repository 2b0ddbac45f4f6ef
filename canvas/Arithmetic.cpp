/*
 * Link-reading arithmetic shared by the modules that size, find and draw cells: `a` is read before
 * `b`, both against the same `incoming`, and the result lands straight in the caller's variable.
 */
#include "canvas/Arithmetic.h"

#include <algorithm>

#include "core/Rules.h"

namespace canvas {

bool divideOperands(const core::DataLink& a, const core::DataLink& b, core::Value& incoming,
                    core::Value& quotient) {
    const double dividend = core::readReal(a, 0, incoming);
    const double divisor = core::readReal(b, 0, incoming);
    std::int64_t q = 0;
    if (!core::wholeDivide(dividend, divisor, q))
        return false;
    quotient = core::Value::real(static_cast<double>(q));
    return true;
}

bool multiplyOperands(const core::DataLink& a, const core::DataLink& b, core::Value& incoming,
                      core::Value& product) {
    const core::Value first = core::readValue(a, core::Value(), incoming);
    const core::Value second = core::readValue(b, core::Value(), incoming);
    if (first.isNull() || second.isNull()) {
        // Unlike a failed division, this overwrites what the caller held.
        product = core::Value();
        return false;
    }
    product = core::Value::real(first.toReal() * second.toReal());
    return true;
}

int clampCoordinate(std::int64_t c) {
    // 2^28 is 268435456, so two clamped values add up to at most 536870912, which fits an int.
    constexpr std::int64_t kFar = std::int64_t{1} << 28;
    return static_cast<int>(std::clamp(c, -kFar, kFar));
}

}  // namespace canvas
