/*
 * Builds the lamp dark, then flips it on every toggle and reports the new state.
 */
#include "canvas/controls/LineLamp.h"

namespace canvas {

LineLamp::LineLamp(ui::Control& host) : lamp_(host) {
    lamp_.setBounds(675, 200, 20, 20);
    lamp_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    lamp_.setColours(gfx::rgb(255, 0, 0), gfx::rgb(128, 0, 0), gfx::kWhite);
    lamp_.setLit(false);
    describe();
}

void LineLamp::describe() {
    lamp_.setAccessibleDescription(lamp_.lit() ? "Горит: начало линии взято, ждёт её конца"
                                               : "Не горит: начала линии нет");
}

void LineLamp::toggleLamp(core::Value&) {
    // The next state depends on the current one, so a missed or extra toggle leaves the lamp
    // inverted until another arrives.
    lamp_.setLit(!lamp_.lit());
    describe();
    lampChanged.fire(core::Value::integer(lamp_.lit() ? 1 : 0));
}

}  // namespace canvas
