#pragma once

#include "core/Ports.h"
#include "ui/Lamp.h"

namespace canvas {

// The round lamp lit while the line tool waits for the second point. It only flips on each
// toggle; the drawing tools keep it in step.
class LineLamp : public core::Module {
public:
    enum EventInput { kToggleLamp };
    enum EventOutput { kLampChanged };

    explicit LineLamp(ui::Control& host);

    void toggleLamp(core::Value& v);
    // Event output 0: Integer 1 (lit) or 0 (dark) after each flip.
    core::EventLink lampChanged;

    bool lit() const { return lamp_.lit(); }
    ui::Lamp& lamp() { return lamp_; }

private:
    ui::Lamp lamp_;
};

}  // namespace canvas
