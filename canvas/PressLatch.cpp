#include "canvas/PressLatch.h"

namespace canvas {

PressLatch::PressLatch() {
    ports_.addEventInput("Toggle", core::bind(*this, &PressLatch::toggle));
    ports_.addEventInput("Clear", core::bind(*this, &PressLatch::clear));
    ports_.addEventInput("Resend", core::bind(*this, &PressLatch::resend));
    ports_.addEventOutput("On", on);
    ports_.addEventOutput("Off", off);
}

void PressLatch::toggle(core::Value&) {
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
