#include "canvas/CellSize.h"

#include "canvas/Whole.h"

namespace canvas {

CellSize::CellSize() {
    ports_.addEventInput("Compute", core::bind(*this, &CellSize::compute));
    ports_.addEventOutput("Computed", computed);
    ports_.addDataInput("CanvasWidth", canvasWidth);
    ports_.addDataInput("CanvasHeight", canvasHeight);
    ports_.addDataInput("Columns", columns);
    ports_.addDataInput("Rows", rows);
    ports_.addDataOutput("CellWidth", core::source(*this, &CellSize::cellWidth));
    ports_.addDataOutput("CellHeight", core::source(*this, &CellSize::cellHeight));
}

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
