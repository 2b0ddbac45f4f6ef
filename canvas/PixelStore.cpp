/*
 * Stores one pixel at the linked position and passes the event on whether or not it was written.
 */
#include "canvas/PixelStore.h"

#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace canvas {

void PixelStore::store(core::Value& v) {
    core::Value none;
    gfx::Bitmap* target = core::readPicture(picture, none);
    const int x = core::readInteger(column, 0, none);
    const int y = core::readInteger(row, 0, none);
    // The colour is read only once the position has passed.
    if (target != nullptr && !target->empty() && x >= 0 && x < target->width() && y >= 0 &&
        y < target->height())
        target->setPixel(x, y, core::readInteger(colour, 0, none));
    stored.fire(v);
}

}  // namespace canvas
