#pragma once

#include <cstdint>

#include "core/Value.h"
#include "gfx/Bitmap.h"

namespace canvas {

// The cells of a redraw painted without the links, for a host wired as the editor is: the
// painter's and the pixel store's column and row come from the locator the redraw sets, the
// painter's cell and box sizes are `cellWidth` and `cellHeight`, and the current colour is the
// colour the redraw last sent. Paints cells (0, 0) to (columns - 1, rows - 1) in the redraw's
// order, column by column, leaving out the last one, which the caller sends through the links
// so that every module ends in the state the whole run leaves; each cell gets the square and
// the stored pixel its paint would give, and `lastPixel` follows the pixels read.
//
// Answers false, having changed nothing, where the links would do more than that: a cell size
// that is not a number (a failed or missing computation), or fewer than two cells.
bool paintCellsDirectly(gfx::Bitmap* canvas, gfx::Bitmap* picture, const core::Value& cellWidth,
                        const core::Value& cellHeight, std::int32_t columns, std::int32_t rows,
                        gfx::Color& lastPixel);

}  // namespace canvas
