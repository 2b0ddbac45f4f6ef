#include "ui/Button.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

// Qt's buttons outside dialogs take only Space; Return and Enter press a focused button too,
// as on the classic desktop. A held key presses it once.
class PushButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

Button::Button(Control& parent) : Control(new PushButton(hostOf(parent))) {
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
