#include "app/DecorPanel.h"

namespace app {

DecorPanel::DecorPanel(ui::Control& host) : panel_(host), paintBox_(panel_) {
    panel_.setBounds(22, 20, 540, 349);
    panel_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    panel_.setBorder(1);
    panel_.setBevel(true);
    panel_.useControlFont();
    panel_.setCaption("Label");
    // It shows nothing a user needs; a screen reader is not told of it.
    panel_.hideFromAccessibility();

    paintBox_.setBounds(1, 1, 373, 303);
    paintBox_.setBackground(gfx::kWhite);
    paintBox_.clear();
}

}  // namespace app
