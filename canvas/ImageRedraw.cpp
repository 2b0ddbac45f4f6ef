#include "canvas/ImageRedraw.h"

#include <cstdint>

#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace canvas {

void ImageRedraw::redraw(core::Value&) {
    core::Value none;
    // NULL is saved as it is, so an unset colour is unset again afterwards.
    const core::Value saved = core::readValue(currentColour, core::Value(), none);
    const std::int32_t columnCount = core::readInteger(columns, 0, none);
    for (std::int32_t i = 0; i < columnCount; ++i) {
        const std::int32_t rowCount = core::readInteger(rows, 0, none);
        for (std::int32_t j = 0; j < rowCount; ++j) {
            // The column first: setting it recomputes the row from the mouse, which SetRow
            // then overwrites.
            setColumn.fire(core::Value::integer(i));
            setRow.fire(core::Value::integer(j));
            const gfx::Bitmap* source = core::readPicture(picture, none);
            if (source != nullptr && !source->empty() && i < source->width() &&
                j < source->height())
                lastPixel_ = source->pixel(i, j);
            colourChange.fire(core::Value::integer(lastPixel_));
            paintCell.fire(core::Value::integer(j));
        }
    }
    colourChange.fire(core::Value(saved));
}

}  // namespace canvas
