#pragma once

#include "core/Link.h"
#include "core/Ports.h"
#include "core/Value.h"

namespace colour {

// Takes a colour apart into its red, green and blue bytes. The colour itself goes out first,
// so whoever stores it has done so before any component moves a bar.
class ColourSplitter : public core::Module {
public:
    void split(core::Value& v);
    core::EventInput splitIn{this, 0, "Split", &ColourSplitter::split};

    core::EventOutput red{this, 0, "Red"};
    core::EventOutput green{this, 1, "Green"};
    core::EventOutput blue{this, 2, "Blue"};
    core::EventOutput colour{this, 3, "Colour"};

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
