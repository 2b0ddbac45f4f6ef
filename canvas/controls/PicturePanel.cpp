/*
 * Builds the panel with its paint box and turns incoming values into resizes, clears and refreshes
 * of that box.
 */
#include "canvas/controls/PicturePanel.h"

#include <algorithm>

namespace canvas {

namespace {

// Far above any resolution the editor accepts; keeps a stray value from asking for gigabytes.
constexpr int kMaxSide = 16384;

// A negative side becomes 0, and 20000 becomes 16384.
int side(const core::Value& v) {
    return std::clamp(v.toInteger(), 0, kMaxSide);
}

}  // namespace

PicturePanel::PicturePanel(ui::Control& host) : panel_(host), box_(panel_) {
    panel_.setBounds(535, 15, 171, 139);
    panel_.setColour(gfx::rgb(192, 220, 192));
    panel_.setBevel(true);

    box_.setBackground(gfx::kWhite);
    box_.setBounds(10, 10, 150, 120);
    box_.clear();

    // The lambda keeps this, so the object must stay at one address while the box can paint.
    box_.painting.connect([this](core::Value& v) { picturePainting.fire(v); });
}

void PicturePanel::setPictureWidth(core::Value& v) {
    box_.setSize(side(v), box_.height());
    box_.refresh();
}

void PicturePanel::setPictureHeight(core::Value& v) {
    box_.setSize(box_.width(), side(v));
    box_.refresh();
}

void PicturePanel::clearPicture(core::Value&) {
    box_.clear();
}

void PicturePanel::refreshPicture(core::Value&) {
    box_.refresh();
}

core::Value PicturePanel::picture() const {
    // The cast lets a const method hand out a bitmap that receivers draw on; the pointer is good
    // only while this object lives.
    return core::Value::bitmap(const_cast<gfx::Bitmap*>(&box_.bitmap()));
}

}  // namespace canvas
