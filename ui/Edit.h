#pragma once

#include <string>

#include "core/Link.h"
#include "ui/Control.h"

namespace ui {

// A single-line edit that holds a non-negative whole number as decimal digits, up to a limit.
// A change that would leave anything but digits, or a number above the limit, is put back with
// the caret where it was; an empty text is allowed.
class DigitEdit : public Control {
public:
    DigitEdit(Control& parent, int limit);

    // Sets the text as it stands, without validation (the initial text).
    void setText(const std::string& text);
    std::string text() const;
    int caret() const;
    // Validates the current text and answers it: Integer for digits, NULL for an empty text.
    core::Value read();
    core::Source source() {
        return [this] { return read(); };
    }

    static bool acceptable(const std::string& text, int limit);

    // Fired with NULL when Return or Enter is pressed in the field.
    core::EventLink returnPressed;
    // Fired with the limit as an Integer when a change is put back for going past it, so that
    // the user learns why the digit did not take.
    core::EventLink pastLimit;

private:
    int limit_;
};

}  // namespace ui
