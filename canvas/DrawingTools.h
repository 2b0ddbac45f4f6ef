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

    void toggleTool(core::Value& v);
    void stroke(core::Value& v);
    void mouseMove(core::Value&) {}
    core::EventInput toggleToolIn{this, 0, "ToggleTool", &DrawingTools::toggleTool};
    core::EventInput strokeIn{this, 1, "Stroke", &DrawingTools::stroke};
    // Unnamed: the editor links mouse moves here, and they are ignored.
    core::EventInput mouseMoveIn{this, 2, "", &DrawingTools::mouseMove};

    core::EventOutput toolGlyph{this, 0, "ToolGlyph"};  // the new tool's glyph
    core::EventOutput paintCell{this, 1, "PaintCell"};
    core::EventOutput pictureChanged{this, 2, "PictureChanged"};
    core::EventOutput beforeLine{this, 3, "BeforeLine"};
    core::EventOutput lampToggle{this, 4, "LampToggle"};

    core::DataInput picture{this, 0, "Picture"};
    core::DataInput point{this, 1, "Point"};
    core::DataInput lineColour{this, 2, "LineColour"};

    // Integer 0 for the pencil, 1 for the line.
    core::Value tool() const { return core::Value::integer(lineTool_ ? 1 : 0); }
    core::DataOutput toolOut{this, 0, "Tool", &DrawingTools::tool};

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
