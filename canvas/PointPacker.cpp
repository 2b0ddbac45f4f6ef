/*
 * Packs the cell into one integer, with the column as x and the row as y.
 */
#include "canvas/PointPacker.h"

#include "core/Point.h"
#include "core/Rules.h"

namespace canvas {

core::Value PointPacker::point() const {
    core::Value none;
    const std::int32_t r = core::readInteger(row, 0, none);
    const std::int32_t c = core::readInteger(column, 0, none);
    // Row 2, column 3 gives 131075.
    return core::Value::integer(core::packPoint(c, r));
}

}  // namespace canvas
