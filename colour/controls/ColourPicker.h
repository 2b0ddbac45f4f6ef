#pragma once

#include "colour/ColourPickerLogic.h"
#include "core/Ports.h"
#include "ui/ImageControl.h"
#include "ui/Panel.h"
#include "ui/ScrollBar.h"

namespace colour {

// The colour selection panel of the editor: the spectrum, the red, green and blue bars, the
// white and black swatches and the preview, around the picker logic that keeps the current
// colour.
class ColourPicker : public core::Module {
public:
    explicit ColourPicker(ui::Control& host);

    void setColour(core::Value& v) { logic_.setColour(v); }
    core::Value currentColour() const { return logic_.currentColour(); }
    core::EventInput setColourIn{this, 0, "SetColour", &ColourPicker::setColour};
    core::DataOutput currentColourOut{this, 0, "CurrentColour", &ColourPicker::currentColour};

    ui::Panel& panel() { return panel_; }
    ui::ImageControl& spectrum() { return spectrum_; }
    ui::ScrollBar& redBar() { return red_; }
    ui::ScrollBar& greenBar() { return green_; }
    ui::ScrollBar& blueBar() { return blue_; }
    ui::Panel& whiteSwatch() { return white_; }
    ui::Panel& blackSwatch() { return black_; }
    ui::Panel& preview() { return preview_; }

private:
    // Accessible names and tips.
    void describe();
    void pressSpectrum(core::Value& button);
    // Qt's colour dialog, opened by a double-click on the preview; its colour is taken as a
    // swatch's is: stored, with the bars moved to it.
    void chooseExactColour(core::Value& v);
    void showColour(core::Value& v);
    // Where the keyboard's pick point is and the colour a press there picks.
    void describePickPoint(int x, int y);

    ui::Panel panel_;
    ui::ImageControl spectrum_;
    ui::ScrollBar red_;
    ui::ScrollBar green_;
    ui::ScrollBar blue_;
    ui::Panel white_;
    ui::Panel black_;
    ui::Panel preview_;
    ColourPickerLogic logic_;
};

}  // namespace colour
