/*
 * Turns mouse clicks and key presses on a stretched picture into one kind of press event with a
 * position. The widget paints from the control it refers to and writes presses and pick points
 * back through the control's setters. Both kinds of input store the press position before firing
 * mouseDown, so that a handler can read it. The widget itself keeps only whether the last input
 * was a key, which decides if a kept pick point is marked.
 */
#include "ui/ImageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "ui/internal/Focus.h"
#include "ui/internal/Mouse.h"
#include "ui/internal/QtBridge.h"

namespace ui {

namespace {

class ImageWidget final : public QWidget {
public:
    ImageWidget(ImageControl& control, QWidget* parent) : QWidget(parent), control_(control) {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), toQColor(control_.background()));
        const gfx::Bitmap& b = control_.picture();
        if (!b.empty()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), imageOf(b));
        }
        if (!hasFocus())
            return;
        if (!control_.pickPointKept()) {
            drawFocusRing(p, rect(), toQColor(control_.background()), 1);
            return;
        }
        if (!keyInput_)
            return;
        // The mark is drawn on the picture as shown, around the spot the pick point is on.
        const auto [x, y] = control_.pickPoint();
        QColor under = toQColor(control_.background());
        // Scales the point from control to picture pixels: x 50 in a control 100 wide over a
        // picture 200 wide reads column 100. The lower bound of 1 prevents a division by zero.
        if (!b.empty())
            under = toQColor(b.pixel(x * b.width() / std::max(width(), 1),
                                     y * b.height() / std::max(height(), 1)));
        drawMark(p, QRect(x - 3, y - 3, 7, 7), under);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const int button = buttonNumber(event->button());
        if (button < 0)
            return;
        const QPoint pos = event->position().toPoint();
        setKeyInput(false);
        if (control_.pickPointKept())
            control_.setPickPoint(pos.x(), pos.y());
        control_.setPress(pos.x(), pos.y());
        control_.mouseDown.fire(core::Value::integer(button));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        setKeyInput(false);
        QWidget::mouseMoveEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The focus policy doubles as the switch set by takeKeyPresses(); without it a clicked
        // control has the focus but passes its keys on.
        if (focusPolicy() != Qt::StrongFocus) {
            QWidget::keyPressEvent(event);
            return;
        }
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            setKeyInput(true);
            // A held key presses once, yet its repeats are still accepted below.
            if (!event->isAutoRepeat())
                control_.pressAtPickPoint();
            event->accept();
            return;
        }
        if (!control_.pickPointKept() || !movePickPoint(key)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        // Set directly, since the update() below repaints in either case.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            keyInput_ = true;
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    void setKeyInput(bool key) {
        if (keyInput_ == key)
            return;
        keyInput_ = key;
        update();
    }
    bool movePickPoint(int key) {
        auto [x, y] = control_.pickPoint();
        switch (key) {
            case Qt::Key_Left:
                --x;
                break;
            case Qt::Key_Right:
                ++x;
                break;
            case Qt::Key_Up:
                --y;
                break;
            case Qt::Key_Down:
                ++y;
                break;
            case Qt::Key_Home:
                x = 0;
                break;
            case Qt::Key_End:
                x = width() - 1;
                break;
            case Qt::Key_PageUp:
                y = 0;
                break;
            case Qt::Key_PageDown:
                y = height() - 1;
                break;
            default:
                return false;
        }
        // Reached only for a key that moves the point, so other keys leave the mark as it was. The
        // new position may be one pixel outside; setPickPoint() clamps it.
        setKeyInput(true);
        control_.setPickPoint(x, y);
        return true;
    }

    ImageControl& control_;
    bool keyInput_ = false;
};

}  // namespace

// The widget gets the control before the control's own fields are constructed, so its constructor
// may store the reference but not read through it.
ImageControl::ImageControl(Control& parent) : Control(new ImageWidget(*this, hostOf(parent))) {}

void ImageControl::loadPicture(const gfx::Bitmap& picture) {
    // A maker still waiting would otherwise replace this picture at the next picture() call.
    makePicture_ = nullptr;
    picture_ = picture;
    widget()->update();
}

void ImageControl::loadPictureWhenNeeded(std::function<gfx::Bitmap()> make) {
    makePicture_ = std::move(make);
    widget()->update();
}

void ImageControl::takeKeyPresses() {
    widget()->setFocusPolicy(Qt::StrongFocus);
    setAccessiblePress([this] { pressAtPickPoint(); });
}

void ImageControl::keepPickPoint() {
    keepsPickPoint_ = true;
}

std::pair<int, int> ImageControl::pickPoint() const {
    // Negative means not set yet: the point then follows the middle as the size changes, (50, 30)
    // at 100 by 60. Clamping in setPickPoint() keeps a set point from looking unset.
    if (pickX_ < 0)
        return {width() / 2, height() / 2};
    return {pickX_, pickY_};
}

void ImageControl::setPickPoint(int x, int y) {
    x = std::clamp(x, 0, std::max(width() - 1, 0));
    y = std::clamp(y, 0, std::max(height() - 1, 0));
    // Read before the fields change, so that a mark still at the default middle is repainted too.
    const auto [oldX, oldY] = pickPoint();
    // The old mark and the new one.
    widget()->update(QRect(oldX - 5, oldY - 5, 11, 11));
    pickX_ = x;
    pickY_ = y;
    widget()->update(QRect(x - 5, y - 5, 11, 11));
    if (pickPointMoved)
        pickPointMoved(x, y);
}

void ImageControl::pressAtPickPoint() {
    const auto [x, y] = keepsPickPoint_ ? pickPoint() : std::pair{width() / 2, height() / 2};
    setPress(x, y);
    mouseDown.fire(core::Value::integer(0));
}

const gfx::Bitmap& ImageControl::picture() const {
    if (makePicture_) {
        // Runs inside a const getter, hence the mutable fields; clearing the maker afterwards
        // keeps later calls from making the picture again.
        picture_ = makePicture_();
        makePicture_ = nullptr;
    }
    return picture_;
}

}  // namespace ui
