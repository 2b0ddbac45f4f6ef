#pragma once

#include <cstdint>

#include "core/Link.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace colour {

// Picks the colour of one pixel of the spectrum picture and passes it on. A press outside the
// picture passes on the colour picked last (black before the first pick).
class SpectrumReader {
public:
    // The picture must outlive the reader.
    explicit SpectrumReader(const gfx::Bitmap& picture) : picture_(picture) {}

    // Fires the picked colour as an Integer.
    core::EventLink output;

    // Position in picture pixels.
    void pick(int x, int y);
    // The incoming value is a Point in picture pixels.
    void press(core::Value& point);
    core::Operation input() { return core::bind(*this, &SpectrumReader::press); }

    gfx::Color lastPicked() const { return last_; }

private:
    const gfx::Bitmap& picture_;
    gfx::Color last_ = 0;
};

}  // namespace colour
