#pragma once

#include "core/Link.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace colour {

// Holds the current colour: whatever Value it was last given, unchanged (NULL until the first
// store). Every store is shown on the preview.
class ColourStore {
public:
    // Fired after each store with the stored value.
    core::EventLink preview;

    void store(core::Value& v);
    core::Operation input() { return core::bind(*this, &ColourStore::store); }

    // A copy of the stored value.
    core::Value current() const { return value_; }

private:
    core::Value value_;
};

// The background a preview shows for a value: its integer conversion, a system colour
// resolved to its current RGB value.
gfx::Color previewColour(const core::Value& v);

}  // namespace colour
