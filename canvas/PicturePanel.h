#pragma once

#include "core/Ports.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"

namespace canvas {

// Holds the edited picture: the bitmap of a paint box on a small panel, shown at actual size.
// Resizing the paint box resizes the picture, keeping its top-left pixels; new pixels are white.
class PicturePanel : public core::Module {
public:
    enum EventInput { kSetPictureWidth, kSetPictureHeight, kClearPicture, kRefreshPicture };
    enum EventOutput { kPicturePainting };
    enum DataOutput { kPicture };

    explicit PicturePanel(ui::Control& host);

    // Event inputs.
    void setPictureWidth(core::Value& v);
    void setPictureHeight(core::Value& v);
    void clearPicture(core::Value& v);
    void refreshPicture(core::Value& v);

    // Event output 0: about to paint, with NULL.
    core::EventLink& picturePainting() { return box_.painting; }

    // Data output 0: the picture itself, not a copy.
    core::Value picture() const;

    gfx::Bitmap& bitmap() { return box_.bitmap(); }
    ui::Panel& panel() { return panel_; }
    ui::PaintBox& paintBox() { return box_; }

private:
    ui::Panel panel_;
    ui::PaintBox box_;
};

}  // namespace canvas
