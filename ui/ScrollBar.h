#pragma once

#include "core/Link.h"
#include "gfx/Color.h"
#include "ui/Control.h"

namespace ui {

// A horizontal scroll bar, range 0..255, arrow step 1, page step 32, following the thumb while
// it is dragged. It reports its position after every scroll step and once more at the end of
// each scroll (release of the mouse or key), as the platform's end-of-scroll notification does.
class ScrollBar : public Control {
public:
    explicit ScrollBar(Control& parent);

    int position() const;
    // Moves the thumb without any report.
    void setPositionSilently(int position);
    core::Source positionSource() {
        return [this] { return core::Value::integer(position()); };
    }
    // Track colour.
    void setTrackColour(gfx::Color c);

    // Fired with the Integer position.
    core::EventLink scrolled;

    // Used by the widget behind the control.
    void report();
    bool silent() const { return silent_; }

private:
    bool silent_ = false;
};

}  // namespace ui
