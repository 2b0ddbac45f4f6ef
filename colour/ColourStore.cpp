#include "colour/ColourStore.h"

namespace colour {

void ColourStore::store(core::Value& v) {
    value_ = v;
    preview.fire(v);
}

gfx::Color previewColour(const core::Value& v) {
    return gfx::resolve(v.toInteger());
}

}  // namespace colour
