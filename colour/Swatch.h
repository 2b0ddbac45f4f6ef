#pragma once

#include "core/Link.h"
#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace colour {

// A swatch sends its one colour on every press, whatever the button and the incoming value.
class Swatch : public core::Module {
public:
    explicit Swatch(gfx::Color colour);

    core::EventOutput swatchPicked{this, 0, "SwatchPicked"};

    // Joined to the press of the swatch's panel.
    void press(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &Swatch::press); }

    gfx::Color colour() const { return colour_; }

private:
    gfx::Color colour_;
};

}  // namespace colour
