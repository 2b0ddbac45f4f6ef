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
    if (shortcut_ && columnCount > 0) {
        // Reading the rows has no effect of its own: once serves every column.
        const std::int32_t rowCount = core::readInteger(rows, 0, none);
        if (rowCount > 0 && shortcut_(columnCount, rowCount, lastPixel_)) {
            visit(columnCount - 1, rowCount - 1);
            colourChange.fire(core::Value(saved));
            return;
        }
    }
    for (std::int32_t i = 0; i < columnCount; ++i) {
        const std::int32_t rowCount = core::readInteger(rows, 0, none);
        for (std::int32_t j = 0; j < rowCount; ++j)
            visit(i, j);
    }
    colourChange.fire(core::Value(saved));
}

void ImageRedraw::visit(std::int32_t i, std::int32_t j) {
    core::Value none;
    // The column first: setting it recomputes the row from the mouse, which SetRow then
    // overwrites.
    setColumn.fire(core::Value::integer(i));
    setRow.fire(core::Value::integer(j));
    const gfx::Bitmap* source = core::readPicture(picture, none);
    if (source != nullptr && !source->empty() && i < source->width() && j < source->height())
        lastPixel_ = source->pixel(i, j);
    colourChange.fire(core::Value::integer(lastPixel_));
    paintCell.fire(core::Value::integer(j));
}

}  // namespace canvas
