#pragma once

#include <cstdint>

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Draws the current cell as a filled square with a 1-pixel outline on the canvas bitmap. The
// outline colour is the value that arrived at `Paint` (the pencil sends 1, the redraw the row).
class CellPainter : public core::Module {
public:
    CellPainter();

    // Event input 0 `Paint`.
    void paint(core::Value& v);

    // Event output 0 `Painted`: the value that arrived at `Paint`, always fired.
    core::EventLink painted;

    core::DataLink target;      // data input 0 `Target`: the canvas bitmap
    core::DataLink fillColour;  // data input 1 `FillColour`
    core::DataLink column;      // data input 2 `Column`
    core::DataLink cellWidth;   // data input 3 `CellWidth`
    core::DataLink row;         // data input 4 `Row`
    core::DataLink cellHeight;  // data input 5 `CellHeight`
    core::DataLink boxWidth;    // data input 6 `BoxWidth`
    core::DataLink boxHeight;   // data input 7 `BoxHeight`

    // Used while `FillColour` has no link.
    static constexpr std::int32_t kDefaultFill = 0x800000;  // navy

private:
    void drawSquare(core::Value& incoming);

    // The last results of the four calculations; a failed product stays NULL (coordinate 0)
    // until it next succeeds.
    core::Value left_ = core::Value::real(0);
    core::Value top_ = core::Value::real(0);
    std::int32_t boxWidth_ = 0;
    std::int32_t boxHeight_ = 0;
};

}  // namespace canvas
