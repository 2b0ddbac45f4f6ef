/*
 * Does in plain loops what the painter and the pixel store do per event. Unsuitable input is
 * refused before anything is touched; the row edges are then worked out once, since they are the
 * same in every column, and the cells are walked with the last colour read carried from one to the
 * next.
 */
#include "canvas/DirectCells.h"

#include <vector>

#include "canvas/Arithmetic.h"

namespace canvas {

namespace {

bool isNumber(const core::Value& v) {
    return v.kind() == core::Kind::Integer || v.kind() == core::Kind::Real;
}

// The painter's corner for a cell index: the product as a Real, read as a coordinate.
std::int64_t corner(std::int32_t index, double size) {
    return core::Value::real(static_cast<double>(index) * size).toInteger();
}

}  // namespace

bool paintCellsDirectly(gfx::Bitmap* canvas, gfx::Bitmap* picture, const core::Value& cellWidth,
                        const core::Value& cellHeight, std::int32_t columns, std::int32_t rows,
                        gfx::Color& lastPixel) {
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32.
    if (!isNumber(cellWidth) || !isNumber(cellHeight) || columns <= 0 || rows <= 0 ||
        std::int64_t{columns} * rows < 2)
        return false;
    const double cw = cellWidth.toReal(), ch = cellHeight.toReal();
    // A cell width of 10 gives a box of 11: column 0 spans 0 to 11 and column 1 starts at 10.
    const std::int64_t boxWidth = core::Value::real(cw + 1).toInteger();
    const std::int64_t boxHeight = core::Value::real(ch + 1).toInteger();
    const bool draw = canvas != nullptr && !canvas->empty();
    const bool store = picture != nullptr && !picture->empty();
    std::vector<int> tops(static_cast<std::size_t>(rows)), bottoms(tops.size());
    for (std::int32_t j = 0; j < rows; ++j) {
        const std::int64_t y0 = corner(j, ch);
        tops[j] = clampCoordinate(y0);
        // Added to the unclamped corner and clamped afterwards, the order the painter uses.
        bottoms[j] = clampCoordinate(y0 + boxHeight);
    }
    const int penWidth = draw ? canvas->penWidth() : 1;
    for (std::int32_t i = 0; i < columns; ++i) {
        const std::int64_t x0 = corner(i, cw);
        const int left = clampCoordinate(x0), right = clampCoordinate(x0 + boxWidth);
        const bool column = store && i < picture->width();
        // Only the last column stops a row short: 3 columns by 2 rows leave out just (2, 1).
        const std::int32_t last = i == columns - 1 ? rows - 1 : rows;
        for (std::int32_t j = 0; j < last; ++j) {
            const bool inside = column && j < picture->height();
            if (inside)
                lastPixel = picture->pixel(i, j);
            if (draw) {
                // The outline is the row number, as the redraw sends it.
                canvas->setPen(j, penWidth);
                canvas->setBrush(lastPixel);
                canvas->rectangle(left, tops[j], right, bottoms[j]);
            }
            // Comes after the square, as the store runs once a cell is painted.
            if (inside)
                picture->setPixel(i, j, lastPixel);
        }
    }
    return true;
}

}  // namespace canvas
