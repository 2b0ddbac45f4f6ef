#pragma once

#include "gfx/Color.h"
#include "ui/Control.h"

namespace ui {

// A round indicator lamp: the inscribed circle in the lit or dark colour on the control's
// background, with a 3D rim (grey upper left, white lower right) and a small highlight.
class Lamp : public Control {
public:
    explicit Lamp(Control& parent);

    void setLit(bool lit);
    bool lit() const { return lit_; }
    void setColours(gfx::Color lit, gfx::Color dark, gfx::Color highlight);
    gfx::Color litColour() const { return litColour_; }
    gfx::Color darkColour() const { return darkColour_; }
    gfx::Color highlightColour() const { return highlight_; }

private:
    bool lit_ = false;
    gfx::Color litColour_ = gfx::rgb(255, 0, 0);
    gfx::Color darkColour_ = gfx::rgb(128, 0, 0);
    gfx::Color highlight_ = gfx::kWhite;
};

}  // namespace ui
