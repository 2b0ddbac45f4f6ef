#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Turns the mouse position on the canvas into the current cell and keeps it; the redraw
// overwrites it cell by cell. Column and row start NULL.
class CellLocator : public core::Module {
public:
    CellLocator();

    void setColumn(core::Value& v);  // event input 0 `SetColumn`: also recomputes the row
    void setRow(core::Value& v);     // event input 1 `SetRow`
    void locate(core::Value& v);     // event input 2 `Locate`

    // Event output 0 `Located`: the value that arrived at `Locate`, unchanged.
    core::EventLink located;

    core::DataLink mouseX;      // data input 0 `MouseX`
    core::DataLink mouseY;      // data input 1 `MouseY`
    core::DataLink cellHeight;  // data input 2 `CellHeight`
    core::DataLink cellWidth;   // data input 3 `CellWidth`

    // Data output 0 `CellWidth`: whatever data input 3 gives now.
    core::Value cellWidthOutput() const { return cellWidth.read(); }
    core::Value column() const { return column_; }  // data outputs 1, 2, 3 `Column`
    core::Value row() const { return row_; }        // data outputs 4, 5 `Row`

private:
    void updateRow(core::Value& incoming);

    core::Value column_;
    core::Value row_;
};

}  // namespace canvas
