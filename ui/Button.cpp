#include "ui/Button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "ui/internal/Focus.h"

namespace ui {

namespace {

// The platform's style draws no focus on a flat button; ours does, in the colour that contrasts
// with the button's face. Qt's buttons outside dialogs take only Space; Return and Enter press a
// focused button too, as on the classic desktop. A held key presses it once.
class ButtonWidget final : public QPushButton {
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
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!isFlat() || !hasFocus())
            return;
        QPainter p(this);
        drawFocusRing(p, rect(), palette().color(QPalette::Button), 2);
    }
};

}  // namespace

Button::Button(Control& parent) : Control(new ButtonWidget(hostOf(parent))) {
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
