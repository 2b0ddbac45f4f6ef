/*
 * Wires the parts of the picker so that every choice of colour ends in one store. A picked colour
 * goes through the splitter, which sends it to the store and then sets the bars; a moved bar goes
 * through the joiner, which stores the colour built from the positions.
 */
#include "colour/ColourPickerLogic.h"

#include "colour/SpectrumImage.h"
#include "gfx/Color.h"

namespace colour {

namespace {

// The link is held by reference and used only when called, so the public links may be connected
// after the constructor has run.
core::Operation forward(core::EventLink& link) {
    return [&link](core::Value& v) { link.fire(v); };
}

core::Source forward(const core::DataLink& link) {
    return [&link] { return link.read(); };
}

}  // namespace

ColourPickerLogic::ColourPickerLogic()
    : whiteSwatch_(gfx::kWhite), blackSwatch_(gfx::kBlack), reader_(spectrum_) {
    store_.preview.connect(forward(showColour));

    reader_.output.connect(splitter_.splitIn);
    whiteSwatch_.swatchPicked.connect(splitter_.splitIn);
    blackSwatch_.swatchPicked.connect(splitter_.splitIn);

    splitter_.colour.connect(store_.input());
    splitter_.red.connect(forward(setRedBar));
    splitter_.green.connect(forward(setGreenBar));
    splitter_.blue.connect(forward(setBlueBar));

    joiner_.red.connect(forward(redPosition));
    joiner_.green.connect(forward(greenPosition));
    joiner_.blue.connect(forward(bluePosition));
    joiner_.output.connect(store_.input());
}

void ColourPickerLogic::setColour(core::Value& v) {
    store_.store(v);
}

core::Value ColourPickerLogic::currentColour() const {
    return store_.current();
}

const gfx::Bitmap& ColourPickerLogic::spectrum() const {
    // Empty means not made yet. The reader refers to this same member, so it sees the picture once
    // it is filled.
    if (spectrum_.empty())
        spectrum_ = spectrumImage();
    return spectrum_;
}

void ColourPickerLogic::pressSpectrum(core::Value& point) {
    // Called to fill the picture: with an empty one the reader would reject every position and
    // repeat its last colour.
    spectrum();
    reader_.press(point);
}

void ColourPickerLogic::moveBar(core::Value& position) {
    joiner_.join(position);
}

void ColourPickerLogic::pressWhiteSwatch(core::Value& v) {
    whiteSwatch_.press(v);
}

void ColourPickerLogic::pressBlackSwatch(core::Value& v) {
    blackSwatch_.press(v);
}

void ColourPickerLogic::pickColour(core::Value& colour) {
    splitter_.split(colour);
}

}  // namespace colour
