#pragma once

#include <string>

#include "core/Link.h"
#include "ui/Control.h"

namespace ui {

// A status bar along the bottom edge of its form, full width, with one left-aligned text field
// and a size grip.
class StatusBar : public Control {
public:
    explicit StatusBar(Control& form);
    ~StatusBar() override;

    void setText(const std::string& text);
    std::string text() const;
    // The set-text operation, for event links: takes the incoming value as text.
    core::Operation setTextOperation() {
        return [this](core::Value& v) { setText(v.toText()); };
    }
    int barHeight() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace ui
