#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Turns the mouse position on the canvas into the current cell and keeps it; the redraw
// overwrites it cell by cell. Column and row start NULL.
class CellLocator : public core::Module {
public:
    void setColumn(core::Value& v);  // also recomputes the row
    void setRow(core::Value& v);
    void locate(core::Value& v);
    core::EventInput setColumnIn{this, 0, "SetColumn", &CellLocator::setColumn};
    core::EventInput setRowIn{this, 1, "SetRow", &CellLocator::setRow};
    core::EventInput locateIn{this, 2, "Locate", &CellLocator::locate};

    // The value that arrived at `Locate`, unchanged.
    core::EventOutput located{this, 0, "Located"};

    core::DataInput mouseX{this, 0, "MouseX"};
    core::DataInput mouseY{this, 1, "MouseY"};
    core::DataInput cellHeight{this, 2, "CellHeight"};
    core::DataInput cellWidth{this, 3, "CellWidth"};

    core::Value column() const { return column_; }
    core::Value row() const { return row_; }
    // The `CellWidth` output answers what the `CellWidth` input gives now. The column and the row
    // have an output for each of their readers in the editor, each wired through its own number.
    // Plain lambdas rather than method bindings: the redraw reads these for every cell, and a
    // lambda holding only `this` is called without a method pointer or a heap indirection.
    core::DataOutput cellWidthOut{this, 0, "CellWidth", [this] { return cellWidth.read(); }};
    core::DataOutput columnOut1{this, 1, "Column", [this] { return column_; }};
    core::DataOutput columnOut2{this, 2, "Column", [this] { return column_; }};
    core::DataOutput columnOut3{this, 3, "Column", [this] { return column_; }};
    core::DataOutput rowOut4{this, 4, "Row", [this] { return row_; }};
    core::DataOutput rowOut5{this, 5, "Row", [this] { return row_; }};

private:
    void updateRow(core::Value& incoming);

    core::Value column_;
    core::Value row_;
};

}  // namespace canvas
