#pragma once

#include "core/Link.h"

namespace editor {

// Draws the picture of the incoming value into the target picture at (0, 0), unscaled, every
// pixel replaced, clipped; then fires `copied` with NULL, also when nothing was copied.
class PictureCopier {
public:
    core::DataLink target;
    core::EventLink copied;

    void copy(core::Value& incoming);
    core::Operation input() { return core::bind(*this, &PictureCopier::copy); }
};

}  // namespace editor
