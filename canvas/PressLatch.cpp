/*
 * Holds one flag, flipped by toggle, that decides whether resend fires.
 */
#include "canvas/PressLatch.h"

namespace canvas {

void PressLatch::toggle(core::Value&) {
    // Flipped before firing, so a receiver that asks isOn sees the new state.
    on_ = !on_;
    if (on_)
        on.fire(core::Value::integer(1));
    else
        off.fire(core::Value::integer(0));
}

void PressLatch::clear(core::Value&) {
    on_ = false;
}

void PressLatch::resend(core::Value&) {
    if (on_)
        on.fire(core::Value::integer(1));
}

}  // namespace canvas
