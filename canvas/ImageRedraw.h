#pragma once

#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace canvas {

// Repaints every cell of the grid from the edited picture, column by column and top to bottom
// within a column, by making each pixel's colour the current colour and painting its cell. The
// user's colour is put back at the end.
class ImageRedraw : public core::Module {
public:
    ImageRedraw();

    // Event input 0 `Redraw`; the incoming value is ignored.
    void redraw(core::Value& v);

    core::EventLink colourChange;  // event output 0 `ColourChange`
    core::EventLink paintCell;     // event output 1 `PaintCell`: the row number
    core::EventLink setColumn;     // event output 2 `SetColumn`
    core::EventLink setRow;        // event output 3 `SetRow`

    core::DataLink columns;        // data input 0 `Columns`: the X field
    core::DataLink rows;           // data input 1 `Rows`: the Y field
    core::DataLink picture;        // data input 2 `Picture`
    core::DataLink currentColour;  // data input 3 `CurrentColour`

private:
    // Kept between runs: cells outside the picture repeat the last colour read.
    gfx::Color lastPixel_ = gfx::kBlack;
};

}  // namespace canvas
