#pragma once

#include <cstdint>
#include <functional>

#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace canvas {

// Repaints every cell of the grid from the edited picture, column by column and top to bottom
// within a column, by making each pixel's colour the current colour and painting its cell. The
// user's colour is put back at the end.
class ImageRedraw : public core::Module {
public:
    // The incoming value is ignored.
    void redraw(core::Value& v);
    core::EventInput redrawIn{this, 0, "Redraw", &ImageRedraw::redraw};

    core::EventOutput colourChange{this, 0, "ColourChange"};
    core::EventOutput paintCell{this, 1, "PaintCell"};  // the row number
    core::EventOutput setColumn{this, 2, "SetColumn"};
    core::EventOutput setRow{this, 3, "SetRow"};

    core::DataInput columns{this, 0, "Columns"};  // the X field
    core::DataInput rows{this, 1, "Rows"};        // the Y field
    core::DataInput picture{this, 2, "Picture"};
    core::DataInput currentColour{this, 3, "CurrentColour"};

    // A way for the host to paint every cell but the last one without the links, with the
    // very same result (see paintCellsDirectly); it answers false where it cannot, and the
    // redraw then goes cell by cell through the links. The last cell always goes through
    // them, so every module ends as the whole run leaves it.
    using Shortcut =
        std::function<bool(std::int32_t columns, std::int32_t rows, gfx::Color& lastPixel)>;
    void setShortcut(Shortcut s) { shortcut_ = std::move(s); }
    const Shortcut& shortcut() const { return shortcut_; }

private:
    void visit(std::int32_t i, std::int32_t j);

    Shortcut shortcut_;
    // Kept between runs: cells outside the picture repeat the last colour read.
    gfx::Color lastPixel_ = gfx::kBlack;
};

}  // namespace canvas
