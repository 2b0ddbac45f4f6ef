#pragma once

#include <string>

#include "core/Link.h"
#include "ui/Control.h"

namespace ui {

// A push button. A click fires `clicked` with a copy of the button's stored value.
class Button : public Control {
public:
    explicit Button(Control& parent);

    void setText(const std::string& text);
    std::string text() const;
    void setFlat(bool flat);
    void setStoredValue(core::Value v) { stored_ = std::move(v); }
    // What a mouse click does; also run by keyboard shortcuts that press the button.
    void click();

    core::EventLink clicked;

private:
    core::Value stored_;
};

}  // namespace ui
