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
    // Read several times for every cell of a redraw: plain lambdas are the cheapest source.
    ports_.addDataOutput("CellWidth", [this] { return cellWidth_; });
    ports_.addDataOutput("CellHeight", [this] { return cellHeight_; });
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
