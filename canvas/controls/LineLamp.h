#pragma once

#include "core/Ports.h"
#include "ui/Lamp.h"

namespace canvas {

// The round lamp lit while the line tool waits for the second point. It only flips on each
// toggle; the drawing tools keep it in step.
class LineLamp : public core::Module {
public:
    explicit LineLamp(ui::Control& host);

    void toggleLamp(core::Value& v);
    core::EventInput toggleLampIn{this, 0, "ToggleLamp", &LineLamp::toggleLamp};
    // Integer 1 (lit) or 0 (dark) after each flip.
    core::EventOutput lampChanged{this, 0, "LampChanged"};

    bool lit() const { return lamp_.lit(); }
    ui::Lamp& lamp() { return lamp_; }

private:
    // What the lamp shows, for assistive technology.
    void describe();
    ui::Lamp lamp_;
};

}  // namespace canvas
