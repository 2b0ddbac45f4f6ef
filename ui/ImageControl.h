#pragma once

#include <functional>

#include "core/Link.h"
#include "gfx/Bitmap.h"
#include "ui/Control.h"

namespace ui {

// Shows its own copy of a picture stretched to the control's size with smooth scaling; the
// control keeps its size whatever the picture's.
class ImageControl : public Control {
public:
    explicit ImageControl(Control& parent);

    // Copies the picture and repaints.
    void loadPicture(const gfx::Bitmap& picture);
    // The load-picture operation for event links: a Bitmap value is copied, anything else
    // changes nothing.
    core::Operation loadPictureOperation() {
        return [this](core::Value& v) {
            if (const gfx::Bitmap* b = v.toPicture())
                loadPicture(*b);
        };
    }
    // Shows the picture `make` gives, made when it is first needed: at the control's first paint
    // or the first look at picture().
    void loadPictureWhenNeeded(std::function<gfx::Bitmap()> make);
    const gfx::Bitmap& picture() const;
    void setBackground(gfx::Color c) { background_ = c; }
    gfx::Color background() const { return background_; }

    // The press position in the control, for controls that read what lies under the mouse.
    int pressX() const { return pressX_; }
    int pressY() const { return pressY_; }

    // Fired on a press of the left, right or middle button with its number (0, 1, 2); other
    // buttons are not presses.
    core::EventLink mouseDown;

    // Used by the widget behind the control.
    void setPress(int x, int y) {
        pressX_ = x;
        pressY_ = y;
    }

private:
    mutable gfx::Bitmap picture_;
    mutable std::function<gfx::Bitmap()> makePicture_;
    gfx::Color background_ = gfx::kWhite;
    int pressX_ = 0;
    int pressY_ = 0;
};

}  // namespace ui
