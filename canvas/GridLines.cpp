#include "canvas/GridLines.h"

#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace canvas {

GridLines::GridLines(Direction direction) : direction_(direction) {}

void GridLines::draw(core::Value&) {
    position_ = core::Value::integer(0);
    core::Value none;
    // A step that is not above 0 never reaches the limit (a resolution finer than the canvas
    // gives a cell size of 0), so such a grid is not drawn at all.
    if (!(core::readReal(step, 0, none) > 0))
        return;
    for (;;) {
        drawLine(position_.toInteger());
        lineDrawn.fire(core::Value(position_));
        const bool below = position_.kind() == core::Kind::Integer
                               ? position_.integerField() < core::readInteger(limit, 0, none)
                               : position_.realField() < core::readReal(limit, 0, none);
        if (!below)
            return;
        const double current = position_.toReal();
        const double next = current + core::readReal(step, 0, none);
        // Data inputs are read afresh, so the step may have changed under the loop.
        if (!(next > current))
            return;
        position_ = core::Value::real(next);
    }
}

void GridLines::drawLine(int p) {
    core::Value none;
    gfx::Bitmap* canvas = core::readPicture(target, none);
    if (canvas == nullptr || canvas->empty())
        return;
    const int end = core::readInteger(length, 0, none);
    canvas->setPen(gfx::systemColor(gfx::SysColor::InfoText), 1);
    if (direction_ == Direction::Vertical) {
        canvas->moveTo(p, 0);
        canvas->lineTo(p, end);
    } else {
        canvas->moveTo(0, p);
        canvas->lineTo(end, p);
    }
}

}  // namespace canvas
