#pragma once

#include "core/Link.h"
#include "core/Ports.h"
#include "core/Value.h"

namespace colour {

// Takes a colour apart into its red, green and blue bytes. The colour itself goes out first,
// so whoever stores it has done so before any component moves a bar.
//
// Event input 0 `Split`; event outputs 0 `Red`, 1 `Green`, 2 `Blue`, 3 `Colour`.
class ColourSplitter : public core::Module {
public:
    ColourSplitter();

    void split(core::Value& v);
    core::Operation input() { return core::bind(*this, &ColourSplitter::split); }

    core::EventLink red;
    core::EventLink green;
    core::EventLink blue;
    core::EventLink colour;

    // The bytes of the last colour split (0 before the first).
    int lastRed() const { return red_; }
    int lastGreen() const { return green_; }
    int lastBlue() const { return blue_; }

private:
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
};

}  // namespace colour
