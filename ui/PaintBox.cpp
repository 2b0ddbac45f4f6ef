#include "ui/PaintBox.h"

#include <QCursor>

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/ScaleMap.h"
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
        box_.painted(event->region().contains(rect()));
        box_.painting.fire();
        QPainter p(this);
        // A bitmap not made yet is one colour: shown as it is, it stays unmade (the launcher's
        // panel is never drawn on).
        if (const std::optional<gfx::Color> fill = box_.unmadeFill()) {
            for (const QRect& r : event->region())
                p.fillRect(r, toQColor(*fill));
            return;
        }
        const gfx::Bitmap& b = box_.bitmap();
        if (b.empty())
            return;
        const qreal ratio = devicePixelRatioF();
        if (ratio == std::floor(ratio)) {
            // Whole scales show each pixel as a square of whole screen pixels as it is.
            const QImage image = imageOf(b);
            for (const QRect& r : event->region())
                p.drawImage(r.topLeft(), image, r);
            return;
        }
        paintScaled(p, event->region(), ratio);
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
    // At a fractional scale the screen pixels are filled one by one from the maps, which keep
    // every grid line equally wide, and drawn unscaled.
    void paintScaled(QPainter& p, const QRegion& region, qreal ratio) {
        const gfx::Bitmap& b = box_.bitmap();
        const auto steps = box_.gridSteps();
        const QSize screen(static_cast<int>(std::ceil(b.width() * ratio)),
                           static_cast<int>(std::ceil(b.height() * ratio)));
        if (ratio != mapRatio_ || steps != mapSteps_ || screen != mapScreen_) {
            mapX_ = screenToPicture(b.width(), screen.width(), ratio, steps.first);
            mapY_ = screenToPicture(b.height(), screen.height(), ratio, steps.second);
            mapRatio_ = ratio;
            mapSteps_ = steps;
            mapScreen_ = screen;
        }
        for (const QRect& r : region) {
            const int x0 =
                std::clamp(static_cast<int>(std::floor(r.left() * ratio)), 0, screen.width());
            const int x1 = std::clamp(static_cast<int>(std::ceil((r.right() + 1) * ratio)), x0,
                                      screen.width());
            const int y0 =
                std::clamp(static_cast<int>(std::floor(r.top() * ratio)), 0, screen.height());
            const int y1 = std::clamp(static_cast<int>(std::ceil((r.bottom() + 1) * ratio)), y0,
                                      screen.height());
            if (x0 >= x1 || y0 >= y1)
                continue;
            QImage part(x1 - x0, y1 - y0, QImage::Format_RGB32);
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* from = b.row(mapY_[static_cast<std::size_t>(y)]);
                auto* to = reinterpret_cast<std::uint32_t*>(part.scanLine(y - y0));
                for (int x = x0; x < x1; ++x)
                    to[x - x0] = from[mapX_[static_cast<std::size_t>(x)]];
            }
            part.setDevicePixelRatio(ratio);
            p.drawImage(QPointF(x0 / ratio, y0 / ratio), part);
        }
    }

    PaintBox& box_;
    std::vector<int> mapX_, mapY_;
    qreal mapRatio_ = 0;
    std::pair<int, int> mapSteps_;
    QSize mapScreen_;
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
    if (unmade_) {
        unmadeFill_ = gfx::resolve(bitmap_.background());
        shownWhole_ = false;
    } else
        bitmap_.clear();
}

namespace {
// Beyond this many separate areas per paint, one paint of the whole control costs less.
constexpr int kMostAreas = 8;
}  // namespace

void PaintBox::refresh() {
    // A hidden control gets a whole paint when it is shown, so nothing is left pending for it.
    if (wholePending_ || !widget()->isVisible())
        return;
    const gfx::Bitmap::Area a = bitmap().takeChanged();
    if (a.empty())
        return;
    if (++areasPending_ > kMostAreas) {
        wholePending_ = true;
        widget()->update();
        return;
    }
    widget()->update(a.left, a.top, a.right - a.left, a.bottom - a.top);
}

void PaintBox::painted(bool whole) {
    areasPending_ = 0;
    wholePending_ = false;
    // What changed before a whole paint is shown by it.
    if (unmade_)
        shownWhole_ = shownWhole_ || whole;
    else if (whole)
        bitmap_.takeChanged();
}

void PaintBox::syncSize() {
    const int w = widget()->width();
    const int h = widget()->height();
    const gfx::Color fill = gfx::resolve(bitmap_.background());
    // Growing from no pixels, or keeping one colour, gives a bitmap of one colour: it can wait.
    if (w > 0 && h > 0 && (unmade_ ? fill == unmadeFill_ : bitmap_.empty())) {
        if (!unmade_ || w != unmadeWidth_ || h != unmadeHeight_)
            shownWhole_ = false;
        unmade_ = true;
        unmadeWidth_ = w;
        unmadeHeight_ = h;
        unmadeFill_ = fill;
        return;
    }
    make();
    if (bitmap_.width() != w || bitmap_.height() != h)
        bitmap_.resize(w, h);
}

void PaintBox::make() const {
    if (!unmade_)
        return;
    unmade_ = false;
    const gfx::Color background = bitmap_.background();
    bitmap_.setBackground(unmadeFill_);
    bitmap_.resize(unmadeWidth_, unmadeHeight_);
    bitmap_.setBackground(background);
    if (shownWhole_)
        bitmap_.takeChanged();
    shownWhole_ = false;
}

std::optional<std::pair<int, int>> PaintBox::pointer() const {
    const QWidget* w = widget();
    const QPoint at = w->mapFromGlobal(QCursor::pos());
    if (!w->isVisible() || !w->rect().contains(at))
        return std::nullopt;
    return std::pair{at.x(), at.y()};
}

void PaintBox::setMouse(int x, int y) {
    mouseX_ = static_cast<std::int16_t>(x);
    mouseY_ = static_cast<std::int16_t>(y);
}

}  // namespace ui
