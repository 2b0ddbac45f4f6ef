#include "ui/Button.h"

#include <QPushButton>

namespace ui {

Button::Button(Control& parent) : Control(new QPushButton(hostOf(parent))) {
    auto* button = static_cast<QPushButton*>(widget());
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        core::Value v = stored_;
        clicked.fire(v);
    });
}

void Button::setText(const std::string& text) {
    static_cast<QPushButton*>(widget())->setText(QString::fromStdString(text));
}

std::string Button::text() const {
    return static_cast<QPushButton*>(widget())->text().toStdString();
}

void Button::setFlat(bool flat) {
    static_cast<QPushButton*>(widget())->setFlat(flat);
}

void Button::click() {
    static_cast<QPushButton*>(widget())->click();
}

}  // namespace ui
