#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// The editor's cell size: CellWidth = canvas width div X and CellHeight = canvas height div Y.
// Both read as the Real 0 before the first computation and as NULL after a failed division,
// until the next success.
class CellSize : public core::Module {
public:
    CellSize();

    // Event input 0 `Compute`.
    void compute(core::Value& v);

    // Event output 0 `Computed`: both divisions succeeded (the editor draws the grid).
    core::EventLink computed;

    core::DataLink canvasWidth;   // data input 0 `CanvasWidth`
    core::DataLink canvasHeight;  // data input 1 `CanvasHeight`
    core::DataLink columns;       // data input 2 `Columns`: the X field
    core::DataLink rows;          // data input 3 `Rows`: the Y field

    core::Value cellWidth() const { return cellWidth_; }    // data output 0 `CellWidth`
    core::Value cellHeight() const { return cellHeight_; }  // data output 1 `CellHeight`

private:
    core::Value cellWidth_ = core::Value::real(0);
    core::Value cellHeight_ = core::Value::real(0);
};

}  // namespace canvas
