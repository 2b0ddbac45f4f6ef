/*
 * Stores before firing, so a preview handler that asks for the current colour gets the new value.
 */
#include "colour/ColourStore.h"

namespace colour {

void ColourStore::store(core::Value& v) {
    value_ = v;
    preview.fire(v);
}

}  // namespace colour
