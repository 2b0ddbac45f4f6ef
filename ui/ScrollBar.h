#pragma once

#include <string>

#include "core/Link.h"
#include "gfx/Color.h"
#include "ui/Control.h"

namespace ui {

// A horizontal scroll bar, range 0..255, arrow step 1, page step 32, following the thumb while
// it is dragged. It reports its position after every scroll step and once more at the end of
// each scroll (release of the mouse or key), as the platform's end-of-scroll notification does.
// It takes the keyboard focus: the arrow keys step by 1, Page Up and Page Down by 32.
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
    // Names the bar for assistive technology and shows "name: position" as its tip.
    void setValueName(const std::string& name);

    // Fired with the Integer position.
    core::EventLink scrolled;

    // Used by the widget behind the control.
    void report();
    bool silent() const { return silent_; }

    void showValueTip();

private:
    bool silent_ = false;
    std::string valueName_;
};

}  // namespace ui
