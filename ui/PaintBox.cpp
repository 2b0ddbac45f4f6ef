#include "ui/PaintBox.h"

#include <QPainter>
#include <QWidget>

#include "ui/internal/Mouse.h"
#include "ui/internal/QtBridge.h"

namespace ui {

namespace {

class PaintBoxWidget final : public QWidget {
public:
    PaintBoxWidget(PaintBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        // A click leaves no button holding the focus, where Space or Enter would press it.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        box_.painted();
        box_.painting.fire();
        QPainter p(this);
        const gfx::Bitmap& b = box_.bitmap();
        if (!b.empty())
            p.drawImage(event->rect().topLeft(), imageOf(b), event->rect());
    }
    void resizeEvent(QResizeEvent*) override { box_.syncSize(); }
    void mousePressEvent(QMouseEvent* event) override {
        // Only left, right and middle count. While one is held the control keeps the mouse, so
        // a second button pressed beyond its edges arrives here too, and is no press over it.
        const int button = buttonNumber(event->button());
        const QPoint pos = event->position().toPoint();
        if (button < 0 || !rect().contains(pos))
            return;
        pressed_ |= 1u << button;
        box_.setMouse(pos.x(), pos.y());
        box_.mouseDown.fire(core::Value::integer(button));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // While a button is held the control keeps the mouse; moves beyond its edges are not
        // moves over it.
        const QPoint pos = event->position().toPoint();
        if (!rect().contains(pos))
            return;
        box_.setMouse(pos.x(), pos.y());
        box_.mouseMove.fire(core::Value::integer(heldButtonNumber(event->buttons())));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only the release of a button whose press counted.
        const int button = buttonNumber(event->button());
        if (button < 0 || (pressed_ & (1u << button)) == 0)
            return;
        pressed_ &= ~(1u << button);
        const QPoint pos = event->position().toPoint();
        if (rect().contains(pos))
            box_.setMouse(pos.x(), pos.y());
        box_.mouseUp.fire(core::Value::integer(button));
    }

private:
    PaintBox& box_;
    unsigned pressed_ = 0;
};

}  // namespace

PaintBox::PaintBox(Control& parent) : Control(new PaintBoxWidget(*this, hostOf(parent))) {
    bitmap_.setBackground(gfx::kWhite);
}

void PaintBox::setBackground(gfx::Color c) {
    bitmap_.setBackground(c);
}

void PaintBox::setBounds(int left, int top, int width, int height) {
    Control::setBounds(left, top, width, height);
    syncSize();
}

void PaintBox::setSize(int width, int height) {
    widget()->resize(width < 0 ? 0 : width, height < 0 ? 0 : height);
    syncSize();
}

void PaintBox::setCrosshairCursor() {
    widget()->setCursor(Qt::CrossCursor);
}

void PaintBox::clear() {
    bitmap_.clear();
}

void PaintBox::refresh() {
    // A hidden control gets a full paint when it is shown, so nothing is left pending for it.
    if (repaintPending_ || !widget()->isVisible())
        return;
    repaintPending_ = true;
    widget()->update();
}

void PaintBox::syncSize() {
    if (bitmap_.width() != widget()->width() || bitmap_.height() != widget()->height())
        bitmap_.resize(widget()->width(), widget()->height());
}

void PaintBox::setMouse(int x, int y) {
    mouseX_ = static_cast<std::int16_t>(x);
    mouseY_ = static_cast<std::int16_t>(y);
}

}  // namespace ui
