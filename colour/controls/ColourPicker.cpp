/*
 * Builds the controls of the colour picker and joins them to the logic object, which holds the
 * colour and decides what each input does. Presses and bar movements go into the logic; it answers
 * by setting the bars and handing over the stored colour for the preview. A double click on the
 * preview opens a dialog, whose choice takes the same path as a swatch colour.
 */
#include "colour/controls/ColourPicker.h"

#include "colour/ColourText.h"
#include "colour/SpectrumImage.h"
#include "colour/SpectrumReader.h"
#include "core/Point.h"
#include "ui/Dialogs.h"

namespace colour {

namespace {

// The bars start at 0, which agrees with the black the preview is first given.
void placeBar(ui::ScrollBar& bar, int top, gfx::Color track) {
    bar.setBounds(12, top, 175, 10);
    bar.setTrackColour(track);
    bar.setPositionSilently(0);
}

void placeSwatch(ui::Panel& panel, int left, int top, int width, int height, gfx::Color c) {
    panel.setBounds(left, top, width, height);
    panel.setColour(c);
    panel.setBevel(true);
}

// The bar is held by reference and must outlive the link. The splitter sets red, green and blue
// one after another; if the red bar reported its move, the joiner would store new red mixed with
// old green and blue.
core::Operation moveSilently(ui::ScrollBar& bar) {
    return [&bar](core::Value& v) { bar.setPositionSilently(v.toInteger()); };
}

}  // namespace

ColourPicker::ColourPicker(ui::Control& host)
    : panel_(host),
      spectrum_(panel_),
      red_(panel_),
      green_(panel_),
      blue_(panel_),
      white_(panel_),
      black_(panel_),
      preview_(panel_) {
    panel_.setBounds(525, 245, 197, 216);
    panel_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    panel_.setBevel(true);

    spectrum_.setBounds(8, 36, 180, 110);
    // The picture takes a while to make and copy, and start-up needs neither.
    spectrum_.loadPictureWhenNeeded([this] { return logic_.spectrum(); });
    placeBar(red_, 150, gfx::rgb(255, 0, 0));
    placeBar(green_, 165, gfx::rgb(0, 255, 0));
    placeBar(blue_, 180, gfx::rgb(0, 0, 255));
    placeSwatch(white_, 94, 197, 65, 15, gfx::kWhite);
    placeSwatch(black_, 15, 197, 60, 15, gfx::kBlack);
    // This black is only displayed: nothing has been stored yet, so the current colour stays NULL
    // until the first store.
    placeSwatch(preview_, 12, 7, 175, 25, gfx::kBlack);
    // The keyboard presses the spectrum at a pick point and presses the swatches, left to right.
    spectrum_.takeKeyPresses();
    spectrum_.keepPickPoint();
    spectrum_.pickPointMoved = [this](int x, int y) { describePickPoint(x, y); };
    black_.takeKeyPresses();
    white_.takeKeyPresses();
    // Black starts at x 15 and white at 94, so black comes first here although white is
    // constructed first.
    black_.placeInTabChainAfter(blue_);
    white_.placeInTabChainAfter(black_);
    describe();

    // The spectrum press passes through this class because the mapping needs the control's size;
    // the bars and swatches go straight to the logic.
    spectrum_.mouseDown.connect(core::bind(*this, &ColourPicker::pressSpectrum));
    for (ui::ScrollBar* bar : {&red_, &green_, &blue_})
        bar->scrolled.connect(core::bind(logic_, &ColourPickerLogic::moveBar));
    logic_.redPosition.connect(red_.positionSource());
    logic_.greenPosition.connect(green_.positionSource());
    logic_.bluePosition.connect(blue_.positionSource());
    logic_.setRedBar.connect(moveSilently(red_));
    logic_.setGreenBar.connect(moveSilently(green_));
    logic_.setBlueBar.connect(moveSilently(blue_));
    white_.mouseDown.connect(core::bind(logic_, &ColourPickerLogic::pressWhiteSwatch));
    black_.mouseDown.connect(core::bind(logic_, &ColourPickerLogic::pressBlackSwatch));
    logic_.showColour.connect(core::bind(*this, &ColourPicker::showColour));
    preview_.doubleClicked.connect(core::bind(*this, &ColourPicker::chooseExactColour));
}

// Fixed roles, names and tips are set once. The two texts that vary are handled apart: the
// preview's colour is described on demand, the pick point whenever it moves.
void ColourPicker::describe() {
    panel_.setAccessibleRole(ui::AccessibleRole::Panel);
    spectrum_.setAccessibleRole(ui::AccessibleRole::Image);
    white_.setAccessibleRole(ui::AccessibleRole::Button);
    black_.setAccessibleRole(ui::AccessibleRole::Button);
    preview_.setAccessibleRole(ui::AccessibleRole::Label);
    // The preview changes once per cell during a redraw: its text is made when asked for.
    preview_.setAccessibleDescriptionSource([this] { return colourText(preview_.colour()); });
    panel_.setAccessibleName("Выбор цвета");
    panel_.setToolTip("Выбор цвета");
    spectrum_.setAccessibleName("Спектр");
    spectrum_.setToolTip(
        "Спектр: нажмите, чтобы выбрать цвет; стрелки двигают точку, пробел "
        "выбирает её цвет");
    red_.setValueName("Красный");
    green_.setValueName("Зелёный");
    blue_.setValueName("Синий");
    white_.setAccessibleName("Белый");
    white_.setToolTip("Белый цвет");
    black_.setAccessibleName("Чёрный");
    black_.setToolTip("Чёрный цвет");
    preview_.setAccessibleName("Текущий цвет");
    preview_.setToolTip("Текущий цвет; двойной щелчок открывает выбор точного цвета");
}

void ColourPicker::pressSpectrum(core::Value&) {
    // The control shows the picture squeezed; pick the pixel that is shown under the mouse.
    const PicturePoint p = spectrumPixelAt(spectrum_.pressX(), spectrum_.pressY(),
                                           spectrum_.width(), spectrum_.height());
    // The logic expects picture pixels. At the 180 by 110 size set in the constructor, a press at
    // (90, 55) becomes (95, 95).
    core::Value point = core::Value::integer(core::packPoint(p.x, p.y));
    logic_.pressSpectrum(point);
}

void ColourPicker::chooseExactColour(core::Value&) {
    const auto chosen = ui::runColourDialog(currentColour().toInteger(), "Точный цвет", &panel_);
    // Without a choice, the stored colour and the bars stay as they were.
    if (!chosen)
        return;
    core::Value colour = core::Value::integer(*chosen);
    logic_.pickColour(colour);
}

void ColourPicker::showColour(core::Value& v) {
    // Resolved for display only; the store keeps the value as it arrived, even a system colour.
    preview_.setColour(gfx::resolve(v.toInteger()));
    preview_.describedChange();
}

// Uses the same mapping as a press, so the colour described is the one a press at this point
// picks. The text itself gives the position in control pixels.
void ColourPicker::describePickPoint(int x, int y) {
    const PicturePoint p = spectrumPixelAt(x, y, spectrum_.width(), spectrum_.height());
    // Makes the picture if it does not exist yet, so the bounds below are those of the finished
    // one.
    const gfx::Bitmap& picture = logic_.spectrum();
    std::string text = "Точка (" + std::to_string(x) + " " + std::to_string(y) + ")";
    // A control with no area maps to (-1, -1); the text then gives the position without a colour.
    if (p.x >= 0 && p.y >= 0 && p.x < picture.width() && p.y < picture.height())
        text += ": " + colourText(picture.pixel(p.x, p.y));
    spectrum_.setAccessibleDescription(text);
}

}  // namespace colour
