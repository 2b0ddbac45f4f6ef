#pragma once

#include "core/Ports.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"

namespace canvas {

// Holds the edited picture: the bitmap of a paint box on a small panel, shown at actual size.
// Resizing the paint box resizes the picture, keeping its top-left pixels; new pixels are white.
class PicturePanel : public core::Module {
public:
    explicit PicturePanel(ui::Control& host);

    void setPictureWidth(core::Value& v);
    void setPictureHeight(core::Value& v);
    void clearPicture(core::Value& v);
    void refreshPicture(core::Value& v);
    core::EventInput setPictureWidthIn{this, 0, "SetPictureWidth", &PicturePanel::setPictureWidth};
    core::EventInput setPictureHeightIn{this, 1, "SetPictureHeight",
                                        &PicturePanel::setPictureHeight};
    core::EventInput clearPictureIn{this, 2, "ClearPicture", &PicturePanel::clearPicture};
    core::EventInput refreshPictureIn{this, 3, "RefreshPicture", &PicturePanel::refreshPicture};

    // About to paint, with NULL.
    core::EventOutput picturePainting{this, 0, "PicturePainting"};

    // The picture itself, not a copy.
    core::Value picture() const;
    core::DataOutput pictureOut{this, 0, "Picture", &PicturePanel::picture};

    gfx::Bitmap& bitmap() { return box_.bitmap(); }
    ui::Panel& panel() { return panel_; }
    ui::PaintBox& paintBox() { return box_; }

private:
    ui::Panel panel_;
    ui::PaintBox box_;
};

}  // namespace canvas
