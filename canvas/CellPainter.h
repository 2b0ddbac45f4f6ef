#pragma once

#include <cstdint>

#include "core/Ports.h"
#include "core/Value.h"

namespace canvas {

// Draws the current cell as a filled square with a 1-pixel outline on the canvas bitmap. The
// outline colour is the value that arrived at `Paint` (the pencil sends 1, the redraw the row).
class CellPainter : public core::Module {
public:
    void paint(core::Value& v);
    core::EventInput paintIn{this, 0, "Paint", &CellPainter::paint};

    // The value that arrived at `Paint`, always fired.
    core::EventOutput painted{this, 0, "Painted"};

    core::DataInput target{this, 0, "Target"};  // the canvas bitmap
    core::DataInput fillColour{this, 1, "FillColour"};
    core::DataInput column{this, 2, "Column"};
    core::DataInput cellWidth{this, 3, "CellWidth"};
    core::DataInput row{this, 4, "Row"};
    core::DataInput cellHeight{this, 5, "CellHeight"};
    core::DataInput boxWidth{this, 6, "BoxWidth"};
    core::DataInput boxHeight{this, 7, "BoxHeight"};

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
