#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

// A one-line, left-aligned text label that sizes itself to its text.
class Label : public Control {
public:
    explicit Label(Control& parent);
    void setText(const std::string& text);
    std::string text() const;
};

}  // namespace ui
