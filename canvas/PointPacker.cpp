#include "canvas/PointPacker.h"

#include "core/Point.h"
#include "core/Rules.h"

namespace canvas {

PointPacker::PointPacker() {
    ports_.addDataInput("Row", row);
    ports_.addDataInput("Column", column);
    ports_.addDataOutput("Point", core::source(*this, &PointPacker::point));
}

core::Value PointPacker::point() const {
    core::Value none;
    const std::int32_t r = core::readInteger(row, 0, none);
    const std::int32_t c = core::readInteger(column, 0, none);
    return core::Value::integer(core::packPoint(c, r));
}

}  // namespace canvas
