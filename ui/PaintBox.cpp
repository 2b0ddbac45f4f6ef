#include "ui/PaintBox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/ScaleMap.h"
#include "ui/internal/Focus.h"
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
            paintMark(p);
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
            paintMark(p);
            return;
        }
        paintScaled(p, event->region(), ratio);
        paintMark(p);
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
        if (cells_) {
            setKeyInput(false);
            const PaintBox::Cells g = cells_();
            if (valid(g)) {
                column_ = std::clamp(pos.x() / g.width, 0, g.columns - 1);
                row_ = std::clamp(pos.y() / g.height, 0, g.rows - 1);
            }
        }
        box_.setMouse(pos.x(), pos.y());
        box_.mouseDown.fire(core::Value::integer(button));
        noteCursor();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // While a button is held the control keeps the mouse; moves beyond its edges are not
        // moves over it.
        const QPoint pos = event->position().toPoint();
        if (!rect().contains(pos))
            return;
        setKeyInput(false);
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

    void keyPressEvent(QKeyEvent* event) override {
        const PaintBox::Cells g = cells_ ? cells_() : PaintBox::Cells{};
        if (!valid(g)) {
            QWidget::keyPressEvent(event);
            return;
        }
        const auto [column, row] = clamped(g);
        switch (event->key()) {
            case Qt::Key_Left:
                moveCursor(g, column - 1, row);
                break;
            case Qt::Key_Right:
                moveCursor(g, column + 1, row);
                break;
            case Qt::Key_Up:
                moveCursor(g, column, row - 1);
                break;
            case Qt::Key_Down:
                moveCursor(g, column, row + 1);
                break;
            case Qt::Key_Home:
                moveCursor(g, 0, row);
                break;
            case Qt::Key_End:
                moveCursor(g, g.columns - 1, row);
                break;
            case Qt::Key_PageUp:
                moveCursor(g, column, 0);
                break;
            case Qt::Key_PageDown:
                moveCursor(g, column, g.rows - 1);
                break;
            case Qt::Key_Space:
                // A held key repeats; the button it stands for is pressed once.
                if (!event->isAutoRepeat() && !spaceHeld_) {
                    spaceHeld_ = true;
                    pressAtCursor(g);
                }
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!event->isAutoRepeat()) {
                    pressAtCursor(g);
                    releaseKeyPress();
                }
                break;
            default:
                QWidget::keyPressEvent(event);
                return;
        }
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceHeld_) {
            spaceHeld_ = false;
            releaseKeyPress();
            event->accept();
            return;
        }
        QWidget::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        if (!cells_)
            return;
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) {
            updateMark();
            return;
        }
        // Tabbing in is as the mouse coming over the cursor's cell.
        setKeyInput(true);
        const PaintBox::Cells g = cells_();
        if (valid(g))
            moveTo(g);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        // A key held when the focus leaves is let go, as a button is wherever it is released.
        if (spaceHeld_) {
            spaceHeld_ = false;
            releaseKeyPress();
        }
        updateMark();
    }

public:
    void setCells(std::function<PaintBox::Cells()> cells) {
        cells_ = std::move(cells);
        setFocusPolicy(Qt::StrongFocus);
    }
    std::pair<int, int> cursorCell() const {
        return cells_ ? clamped(cells_()) : std::pair{column_, row_};
    }
    bool marked() const { return cells_ && keyInput_ && hasFocus() && valid(cells_()); }
    // After a paint into the bitmap: a redraw refreshes once per cell, so while the grid stays
    // the same only the pixel the cursor's colour was read from is looked at.
    void noteRepaint() {
        if (!cells_)
            return;
        if (told_ && !box_.unmadeFill()) {
            const gfx::Bitmap& b = box_.bitmap();
            if (told_->x < b.width() && told_->y < b.height() &&
                b.pixel(told_->x, told_->y) == told_->colour)
                return;
        }
        noteCursor();
    }
    // The grid may change with the bitmap cleared: the next look is a whole one.
    void forgetTold() { told_.reset(); }
    // Tells cursorChanged when the cursor's cell or its colour is not what it was last told.
    void noteCursor() {
        const std::optional<PaintBox::Cells> grid = drawnGrid();
        if (!grid)
            return;
        const PaintBox::Cells& g = *grid;
        const auto [column, row] = clamped(g);
        const gfx::Color colour = colourAt(g, column, row);
        if (told_ && told_->column == column && told_->row == row && told_->colour == colour)
            return;
        if (told_ && told_->colour != colour)
            updateMark();
        told_ = Told{column, row, colour, column * g.width + g.width / 2,
                     row * g.height + g.height / 2};
        if (box_.cursorChanged)
            box_.cursorChanged(column, row, colour);
    }

private:
    static bool valid(const PaintBox::Cells& g) {
        return g.columns > 0 && g.rows > 0 && g.width > 0 && g.height > 0;
    }
    // The grid the cursor moves on, when one is drawn.
    std::optional<PaintBox::Cells> drawnGrid() const {
        if (!cells_)
            return std::nullopt;
        const PaintBox::Cells g = cells_();
        return valid(g) ? std::optional(g) : std::nullopt;
    }
    std::pair<int, int> clamped(const PaintBox::Cells& g) const {
        return {std::clamp(column_, 0, std::max(g.columns - 1, 0)),
                std::clamp(row_, 0, std::max(g.rows - 1, 0))};
    }
    QRect cellRect(const PaintBox::Cells& g, int column, int row) const {
        return QRect(column * g.width, row * g.height, g.width + 1, g.height + 1);
    }
    gfx::Color colourAt(const PaintBox::Cells& g, int column, int row) const {
        if (const std::optional<gfx::Color> fill = box_.unmadeFill())
            return *fill;
        const gfx::Bitmap& b = box_.bitmap();
        const int x = column * g.width + g.width / 2;
        const int y = row * g.height + g.height / 2;
        if (x < 0 || y < 0 || x >= b.width() || y >= b.height())
            return gfx::resolve(b.background());
        return b.pixel(x, y);
    }
    void setKeyInput(bool key) {
        if (keyInput_ == key)
            return;
        keyInput_ = key;
        updateMark();
    }
    void updateMark() {
        if (const std::optional<PaintBox::Cells> g = drawnGrid()) {
            const auto [column, row] = clamped(*g);
            update(cellRect(*g, column, row).adjusted(-2, -2, 2, 2));
        }
    }
    void moveCursor(const PaintBox::Cells& g, int column, int row) {
        setKeyInput(true);
        column = std::clamp(column, 0, g.columns - 1);
        row = std::clamp(row, 0, g.rows - 1);
        if (std::pair{column, row} == clamped(g)) {
            // At the edge: nothing moves, as a mouse stopped there sends nothing.
            updateMark();
            return;
        }
        updateMark();
        column_ = column;
        row_ = row;
        updateMark();
        moveTo(g);
    }
    // The mouse's move to the middle of the cursor's cell.
    void moveTo(const PaintBox::Cells& g) {
        setMouseToCursor(g);
        box_.mouseMove.fire(core::Value::integer(spaceHeld_ ? 0 : -1));
        noteCursor();
    }
    void setMouseToCursor(const PaintBox::Cells& g) {
        const auto [column, row] = clamped(g);
        column_ = column;
        row_ = row;
        box_.setMouse(column * g.width + g.width / 2, row * g.height + g.height / 2);
    }
    void pressAtCursor(const PaintBox::Cells& g) {
        setKeyInput(true);
        setMouseToCursor(g);
        box_.mouseDown.fire(core::Value::integer(0));
        noteCursor();
    }
    void releaseKeyPress() {
        box_.mouseUp.fire(core::Value::integer(0));
        noteCursor();
    }
    void paintMark(QPainter& p) {
        if (!marked())
            return;
        const PaintBox::Cells g = cells_();
        const auto [column, row] = clamped(g);
        drawMark(p, cellRect(g, column, row), toQColor(colourAt(g, column, row)));
    }

    struct Told {
        int column;
        int row;
        gfx::Color colour;
        // The pixel the colour was read from.
        int x;
        int y;
    };
    std::function<PaintBox::Cells()> cells_;
    int column_ = 0;
    int row_ = 0;
    bool keyInput_ = false;
    bool spaceHeld_ = false;
    std::optional<Told> told_;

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

void PaintBox::setCellCursor(std::function<Cells()> cells) {
    static_cast<PaintBoxWidget*>(widget())->setCells(std::move(cells));
}

std::pair<int, int> PaintBox::cursorCell() const {
    return static_cast<const PaintBoxWidget*>(widget())->cursorCell();
}

bool PaintBox::cursorMarked() const {
    return static_cast<const PaintBoxWidget*>(widget())->marked();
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
    static_cast<PaintBoxWidget*>(widget())->forgetTold();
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
    // What is painted may be the cursor's cell.
    static_cast<PaintBoxWidget*>(widget())->noteRepaint();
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
