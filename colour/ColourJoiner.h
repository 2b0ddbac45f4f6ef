#pragma once

#include "core/Link.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace colour {

// Puts a colour together from the three bar positions whenever a bar reports.
class ColourJoiner {
public:
    // Read in this order, each taken as an integer; only the low byte of each counts.
    core::DataLink red;
    core::DataLink green;
    core::DataLink blue;
    // Fires the joined colour as an Integer.
    core::EventLink output;

    // The incoming value (the reported position) is not used: all three positions are read.
    void join(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &ColourJoiner::join); }

    gfx::Color last() const { return last_; }

private:
    gfx::Color last_ = 0;
};

// (r & 255) + (g & 255) * 256 + (b & 255) * 65536.
gfx::Color joinColour(int r, int g, int b);

}  // namespace colour
