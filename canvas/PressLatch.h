#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Remembers whether a press on the canvas is going on, so that mouse moves keep stroking while
// it is. Off when built; the incoming values of its operations are ignored.
class PressLatch : public core::Module {
public:
    void toggle(core::Value& v);
    void clear(core::Value& v);   // off, without firing
    void resend(core::Value& v);  // fires `On` again while on
    core::EventInput toggleIn{this, 0, "Toggle", &PressLatch::toggle};
    core::EventInput clearIn{this, 1, "Clear", &PressLatch::clear};
    core::EventInput resendIn{this, 2, "Resend", &PressLatch::resend};

    core::EventOutput on{this, 0, "On"};    // Integer 1
    core::EventOutput off{this, 1, "Off"};  // Integer 0 (the editor leaves it unconnected)

    bool isOn() const { return on_; }

private:
    bool on_ = false;
};

}  // namespace canvas
