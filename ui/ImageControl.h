#pragma once

#include <functional>
#include <utility>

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

    // Lets the keyboard press the control: it joins the Tab chain and shows the focus; Space or
    // Enter is a left press at the pick point (the middle of the control unless one is kept).
    // Assistive technology is offered the same press.
    void takeKeyPresses();
    // Keeps a pick point that the arrows (one pixel), Home, End, Page Up and Page Down move
    // across the control, marked while it has the focus and the last input was a key. It starts
    // where the mouse last pressed, else in the middle.
    void keepPickPoint();
    // Fired with the pick point each time it is set, by a key or a press.
    std::function<void(int x, int y)> pickPointMoved;
    std::pair<int, int> pickPoint() const;
    bool pickPointKept() const { return keepsPickPoint_; }
    // A left press at the pick point, as Space gives it.
    void pressAtPickPoint();

    // Used by the widget behind the control.
    void setPress(int x, int y) {
        pressX_ = x;
        pressY_ = y;
    }
    void setPickPoint(int x, int y);

private:
    mutable gfx::Bitmap picture_;
    mutable std::function<gfx::Bitmap()> makePicture_;
    gfx::Color background_ = gfx::kWhite;
    int pressX_ = 0;
    int pressY_ = 0;
    bool keepsPickPoint_ = false;
    int pickX_ = -1;
    int pickY_ = -1;
};

}  // namespace ui
