#include "ui/Button.h"

#include <QPushButton>

namespace ui {

Button::Button(Control& parent) : Control(new QPushButton(hostOf(parent))) {
    auto* button = widgetAs<QPushButton>();
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        core::Value v = stored_;
        clicked.fire(v);
    });
}

void Button::setText(const std::string& text) {
    widgetAs<QPushButton>()->setText(QString::fromStdString(text));
}

std::string Button::text() const {
    return widgetAs<QPushButton>()->text().toStdString();
}

void Button::setFlat(bool flat) {
    widgetAs<QPushButton>()->setFlat(flat);
}

void Button::click() {
    widgetAs<QPushButton>()->click();
}

}  // namespace ui
