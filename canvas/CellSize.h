#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// The editor's cell size: CellWidth = canvas width div X and CellHeight = canvas height div Y.
// Both read as the Real 0 before the first computation and as NULL after a failed division,
// until the next success.
class CellSize : public core::Module {
public:
    void compute(core::Value& v);
    core::EventInput computeIn{this, 0, "Compute", &CellSize::compute};

    // Both divisions succeeded (the editor draws the grid).
    core::EventOutput computed{this, 0, "Computed"};

    core::DataInput canvasWidth{this, 0, "CanvasWidth"};
    core::DataInput canvasHeight{this, 1, "CanvasHeight"};
    core::DataInput columns{this, 2, "Columns"};  // the X field
    core::DataInput rows{this, 3, "Rows"};        // the Y field

    core::Value cellWidth() const { return cellWidth_; }
    core::Value cellHeight() const { return cellHeight_; }
    // Read several times for every cell of a redraw: plain lambdas are the cheapest source.
    core::DataOutput cellWidthOut{this, 0, "CellWidth", [this] { return cellWidth_; }};
    core::DataOutput cellHeightOut{this, 1, "CellHeight", [this] { return cellHeight_; }};

private:
    core::Value cellWidth_ = core::Value::real(0);
    core::Value cellHeight_ = core::Value::real(0);
};

}  // namespace canvas
