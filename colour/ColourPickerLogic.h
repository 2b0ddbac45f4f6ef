#pragma once

#include "colour/ColourJoiner.h"
#include "colour/ColourSplitter.h"
#include "colour/ColourStore.h"
#include "colour/SpectrumReader.h"
#include "colour/Swatch.h"
#include "core/Link.h"
#include "core/Ports.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"

namespace colour {

// The colour picker without its controls: the spectrum picture, the swatches' colours, the
// current-colour store, the spectrum reader, the splitter and the joiner, wired together. The
// window layer builds the panel, bars, swatches and preview and joins them to the links below;
// nothing here knows about controls.
class ColourPickerLogic : public core::Module {
public:
    ColourPickerLogic();

    // Stores the value as it arrives; the bars do not move.
    void setColour(core::Value& v);
    // A copy of the stored value, NULL before the first store.
    core::Value currentColour() const;
    core::EventInput setColourIn{this, 0, "SetColour", &ColourPickerLogic::setColour};
    core::DataOutput currentColourOut{this, 0, "CurrentColour", &ColourPickerLogic::currentColour};

    // From the controls.
    // A Point in picture pixels: the control maps its press through spectrumPixelAt first.
    void pressSpectrum(core::Value& point);
    // Any of the three bars reported its position; all three are read again.
    void moveBar(core::Value& position);
    void pressWhiteSwatch(core::Value& v);
    void pressBlackSwatch(core::Value& v);
    // A colour the user chose outside the picker (the exact-colour dialog): stored, and the bars
    // moved to it, as for a swatch, so that a later bar touch starts from it.
    void pickColour(core::Value& colour);
    core::DataLink redPosition;
    core::DataLink greenPosition;
    core::DataLink bluePosition;

    // To the controls. The bar setters must move the thumb without the bar reporting, or a
    // picked colour would be stored a second time from the bars.
    core::EventLink setRedBar;
    core::EventLink setGreenBar;
    core::EventLink setBlueBar;
    // Every stored value, for the preview's background.
    core::EventLink showColour;

    // Made when first needed (the picker's first paint or press), not while the editor is built
    // at start.
    const gfx::Bitmap& spectrum() const;

private:
    mutable gfx::Bitmap spectrum_;
    Swatch whiteSwatch_;
    Swatch blackSwatch_;
    ColourStore store_;
    SpectrumReader reader_;
    ColourSplitter splitter_;
    ColourJoiner joiner_;
};

}  // namespace colour
