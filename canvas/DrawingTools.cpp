#include "canvas/DrawingTools.h"

#include "core/Point.h"
#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace canvas {

DrawingTools::DrawingTools(gfx::Bitmap& pencilGlyph, gfx::Bitmap& lineGlyph)
    : pencilGlyph_(pencilGlyph), lineGlyph_(lineGlyph) {}

void DrawingTools::toggleTool(core::Value&) {
    lineTool_ = !lineTool_;
    // Switching away must not leave a start point waiting with the lamp lit.
    if (pending_)
        finishLine();
    toolGlyph.fire(core::Value::bitmap(lineTool_ ? &lineGlyph_ : &pencilGlyph_));
}

void DrawingTools::stroke(core::Value& v) {
    if (!lineTool_)
        paintCell.fire(v);
    else if (!pending_)
        takeStart();
    else
        finishLine();
}

void DrawingTools::takeStart() {
    pending_ = true;
    lampToggle.fire(core::Value::integer(1));
    start_ = point.read();
}

void DrawingTools::finishLine() {
    pending_ = false;
    lampToggle.fire(core::Value::integer(1));
    // The picture is saved for undo before it changes.
    beforeLine.fire(core::Value::integer(1));
    drawLine();
    pictureChanged.fire(core::Value::integer(1));
}

void DrawingTools::drawLine() {
    core::Value none;
    gfx::Bitmap* target = core::readPicture(picture, none);
    // A NULL point reads as 0, that is (0, 0).
    const core::Point from = core::unpackPoint(start_.toInteger());
    const core::Point to = core::unpackPoint(point.read().toInteger());
    if (target == nullptr || target->empty())
        return;
    const gfx::Color colour =
        core::readInteger(lineColour, gfx::systemColor(gfx::SysColor::Window), none);
    target->setPen(colour, 1);
    target->moveTo(from.x, from.y);
    target->lineTo(to.x, to.y);
}

}  // namespace canvas
