#pragma once

#include <string>

#include "core/Link.h"
#include "ui/Control.h"

namespace ui {

// A plain panel that hosts other controls, drawn in its colour with an optional border ring in
// the panel colour and a one-pixel raised bevel (white top and left, black bottom and right).
class Panel : public Control {
public:
    explicit Panel(Control& parent);
    // A panel inside a panel; without this the deleted copy constructor would be chosen.
    explicit Panel(Panel& parent) : Panel(static_cast<Control&>(parent)) {}

    void setBevel(bool raised) { bevel_ = raised; }
    void setBorder(int width) { border_ = width; }
    // Drawn on one line, left-aligned and vertically centred.
    void setCaption(const std::string& caption);
    const std::string& caption() const { return caption_; }

    // Fired on a press of the left, right or middle button with its number (0, 1, 2); other
    // buttons are not presses.
    core::EventLink mouseDown;
    // Fired on a double-click of the left button, after its second press.
    core::EventLink doubleClicked;

    // Lets the keyboard press the panel: it joins the Tab chain and shows the focus; Space or
    // Enter is a left press. Assistive technology is offered the same press.
    void takeKeyPresses();
    void press() { mouseDown.fire(core::Value::integer(0)); }

protected:
    void showColour() override;

private:
    friend class PanelWidget;
    bool repaintPending_ = false;
    bool bevel_ = true;
    int border_ = 0;
    std::string caption_;
};

}  // namespace ui
