#pragma once

#include "core/Link.h"
#include "core/Value.h"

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

}  // namespace colour
