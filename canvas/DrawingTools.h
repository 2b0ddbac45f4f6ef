#pragma once

#include "core/Ports.h"
#include "core/Value.h"

namespace gfx {
class Bitmap;
}

namespace canvas {

// The pencil and the line tool. With the pencil every stroke paints the current cell; with the
// line tool strokes come in pairs: the first takes the start point, the second draws the line
// into the edited picture and has the grid redrawn.
class DrawingTools : public core::Module {
public:
    // The glyphs belong to the editor and outlive the module; `ToolGlyph` fires references to
    // them.
    DrawingTools(gfx::Bitmap& pencilGlyph, gfx::Bitmap& lineGlyph);

    void toggleTool(core::Value& v);  // event input 0 `ToggleTool`
    void stroke(core::Value& v);      // event input 1 `Stroke`
    void mouseMove(core::Value&) {}   // event input 2: the editor links mouse moves here

    core::EventLink toolGlyph;       // event output 0 `ToolGlyph`: the new tool's glyph
    core::EventLink paintCell;       // event output 1 `PaintCell`
    core::EventLink pictureChanged;  // event output 2 `PictureChanged`
    core::EventLink beforeLine;      // event output 3 `BeforeLine`
    core::EventLink lampToggle;      // event output 4 `LampToggle`

    core::DataLink picture;     // data input 0 `Picture`
    core::DataLink point;       // data input 1 `Point`
    core::DataLink lineColour;  // data input 2 `LineColour`

    // Data output 0 `Tool`: Integer 0 for the pencil, 1 for the line.
    core::Value tool() const { return core::Value::integer(lineTool_ ? 1 : 0); }

    bool linePending() const { return pending_; }

private:
    void takeStart();
    void finishLine();
    void drawLine();

    gfx::Bitmap& pencilGlyph_;
    gfx::Bitmap& lineGlyph_;
    bool lineTool_ = false;
    bool pending_ = false;
    core::Value start_;
};

}  // namespace canvas
