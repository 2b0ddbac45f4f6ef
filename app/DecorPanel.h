#pragma once

#include "core/Ports.h"
#include "ui/PaintBox.h"
#include "ui/Panel.h"

namespace app {

// The launcher's decorative panel. Nothing is wired to it and it never changes.
class DecorPanel : public core::Module {
public:
    explicit DecorPanel(ui::Control& host);

    ui::Panel& panel() { return panel_; }
    ui::PaintBox& paintBox() { return paintBox_; }

private:
    ui::Panel panel_;
    ui::PaintBox paintBox_;
};

}  // namespace app
