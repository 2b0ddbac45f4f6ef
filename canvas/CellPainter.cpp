#include "canvas/CellPainter.h"

#include "canvas/Arithmetic.h"
#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace canvas {

void CellPainter::paint(core::Value& v) {
    // Each step works on its own copy of the incoming value.
    core::Value boxIncoming = v;
    // One more than the cell, so that the outline lands on the grid lines on both sides.
    boxWidth_ = core::Value::real(core::readReal(boxWidth, 0, boxIncoming) + 1).toInteger();
    boxHeight_ = core::Value::real(core::readReal(boxHeight, 0, boxIncoming) + 1).toInteger();

    core::Value cornerIncoming = v;
    if (multiplyOperands(column, cellWidth, cornerIncoming, left_))
        multiplyOperands(row, cellHeight, cornerIncoming, top_);

    core::Value squareIncoming = v;
    drawSquare(squareIncoming);
    painted.fire(v);
}

void CellPainter::drawSquare(core::Value& incoming) {
    gfx::Bitmap* canvas = core::readPicture(target, incoming);
    if (canvas == nullptr || canvas->empty())
        return;
    const gfx::Color outline = incoming.toInteger();
    const gfx::Color fill = core::readInteger(fillColour, kDefaultFill, incoming);
    canvas->setPen(outline, canvas->penWidth());
    canvas->setBrush(fill);
    const std::int64_t x0 = left_.toInteger();
    const std::int64_t y0 = top_.toInteger();
    canvas->rectangle(clampCoordinate(x0), clampCoordinate(y0), clampCoordinate(x0 + boxWidth_),
                      clampCoordinate(y0 + boxHeight_));
}

}  // namespace canvas
