#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Remembers whether a press on the canvas is going on, so that mouse moves keep stroking while
// it is. Off when built; the incoming values of its operations are ignored.
class PressLatch : public core::Module {
public:
    PressLatch();

    void toggle(core::Value& v);  // event input 0 `Toggle`
    void clear(core::Value& v);   // event input 1 `Clear`: off, without firing
    void resend(core::Value& v);  // event input 2 `Resend`: fires `On` again while on

    core::EventLink on;   // event output 0 `On`: Integer 1
    core::EventLink off;  // event output 1 `Off`: Integer 0 (the editor leaves it unconnected)

    bool isOn() const { return on_; }

private:
    bool on_ = false;
};

}  // namespace canvas
