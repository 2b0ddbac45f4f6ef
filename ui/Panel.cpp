#include "ui/Panel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ui/internal/Focus.h"
#include "ui/internal/Mouse.h"
#include "ui/internal/QtBridge.h"

namespace ui {

class PanelWidget final : public QWidget {
public:
    PanelWidget(Panel& panel, QWidget* parent) : QWidget(parent), panel_(panel) {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        panel_.repaintPending_ = false;
        QPainter p(this);
        const QColor face = toQColor(panel_.colour());
        p.fillRect(rect(), face);
        if (!panel_.caption_.empty()) {
            p.setPen(Qt::black);
            p.drawText(rect().adjusted(panel_.border_ + 2, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(panel_.caption_));
        }
        if (panel_.bevel_) {
            // The black lines lie on the bevel's outermost pixels (QRect's right and bottom are
            // the last pixels inside).
            const QRect r =
                rect().adjusted(panel_.border_, panel_.border_, -panel_.border_, -panel_.border_);
            p.setPen(Qt::white);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(Qt::black);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
        if (hasFocus() && focusPolicy() == Qt::StrongFocus)
            drawFocusRing(p, rect(), face, 2);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (focusPolicy() != Qt::StrongFocus ||
            (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (!event->isAutoRepeat())
            panel_.press();
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        const int button = buttonNumber(event->button());
        if (button >= 0)
            panel_.mouseDown.fire(core::Value::integer(button));
    }
    // Qt delivers the second press of a double-click as the double-click alone; it is still a
    // press.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            panel_.doubleClicked.fire(core::Value());
    }

private:
    Panel& panel_;
};

Panel::Panel(Control& parent) : Control(new PanelWidget(*this, hostOf(parent))) {}

// The panel paints its own background from colour().
void Panel::showColour() {
    // The preview changes colour once per cell during a redraw; one repaint serves them all.
    if (repaintPending_ || !widget()->isVisible())
        return;
    repaintPending_ = true;
    widget()->update();
}

void Panel::takeKeyPresses() {
    widget()->setFocusPolicy(Qt::StrongFocus);
    setAccessiblePress([this] { press(); });
}

void Panel::setCaption(const std::string& caption) {
    caption_ = caption;
    widget()->update();
}

}  // namespace ui
