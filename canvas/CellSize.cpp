#include "canvas/CellSize.h"

#include "canvas/Arithmetic.h"

namespace canvas {

void CellSize::compute(core::Value& v) {
    core::Value incoming = v;
    // A failed width leaves the height as it was: the second division never runs.
    if (!divideOperands(canvasWidth, columns, incoming, cellWidth_)) {
        cellWidth_ = core::Value();
        return;
    }
    if (!divideOperands(canvasHeight, rows, incoming, cellHeight_)) {
        cellHeight_ = core::Value();
        return;
    }
    computed.fire(v);
}

}  // namespace canvas
