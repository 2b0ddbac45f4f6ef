#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Draws one set of grid lines: a line at position 0, then one every `Step` until the position
// is no longer below `Limit`. The twins differ only in the direction of their lines.
class GridLines : public core::Module {
public:
    enum class Direction { Vertical, Horizontal };

    explicit GridLines(Direction direction);

    // The incoming value is ignored.
    void draw(core::Value& v);
    core::EventInput drawIn{this, 0, "Draw", &GridLines::draw};

    // After every line, with the position it was drawn at.
    core::EventOutput lineDrawn{this, 0, "LineDrawn"};

    core::DataInput target{this, 0, "Target"};  // the canvas bitmap
    core::DataInput limit{this, 1, "Limit"};
    core::DataInput length{this, 2, "Length"};
    core::DataInput step{this, 3, "Step"};

private:
    void drawLine(int p);

    Direction direction_;
    // Integer 0 until the first step, a Real after it; the limit is compared in its kind.
    core::Value position_ = core::Value::integer(0);
};

// Lines from (p, 0) to (p, Length): Limit is the canvas width, Step the cell width.
class VerticalGridLines : public GridLines {
public:
    VerticalGridLines() : GridLines(Direction::Vertical) {}
};

// Lines from (0, p) to (Length, p): Limit is the canvas height, Step the cell height.
class HorizontalGridLines : public GridLines {
public:
    HorizontalGridLines() : GridLines(Direction::Horizontal) {}
};

}  // namespace canvas
