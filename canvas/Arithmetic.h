#pragma once

#include <cstdint>

#include "core/Link.h"
#include "core/Value.h"

namespace canvas {

// a div b over two real operands read by the reading rules; the quotient is a Real. On failure
// (the divisor rounds to 0) `quotient` is left as it was and the answer is false.
bool divideOperands(const core::DataLink& a, const core::DataLink& b, core::Value& incoming,
                    core::Value& quotient);

// a x b as a Real. A factor that reads as NULL fails the product, and a failed product is NULL.
bool multiplyOperands(const core::DataLink& a, const core::DataLink& b, core::Value& incoming,
                      core::Value& product);

// Drawing coordinates are clamped far outside any picture, so sums of them cannot overflow.
int clampCoordinate(std::int64_t c);

}  // namespace canvas
