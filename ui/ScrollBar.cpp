#include "ui/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <utility>

#include "ui/internal/Focus.h"
#include "ui/internal/QtBridge.h"
#include "ui/internal/Tips.h"

namespace ui {

namespace {

class ScrollBarWidget final : public QScrollBar {
public:
    ScrollBarWidget(ScrollBar& bar, QWidget* parent)
        : QScrollBar(Qt::Horizontal, parent), bar_(bar) {
        setRange(0, 255);
        setSingleStep(1);
        setPageStep(32);
        setTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // A style sheet costs milliseconds to take effect, and the bars belong to a window built
    // hidden at start: it takes effect when the bar is first shown, before its first paint.
    void showEvent(QShowEvent* event) override {
        if (!pendingSheet_.isEmpty())
            setStyleSheet(std::exchange(pendingSheet_, QString()));
        QScrollBar::showEvent(event);
    }

public:
    void setSheet(const QString& sheet) {
        if (isVisible())
            setStyleSheet(sheet);
        else
            pendingSheet_ = sheet;
    }

protected:
    // The style sheet that colours the track cannot draw a triangle, so the arrows are painted
    // here: a black triangle pointing away from the track in each arrow button.
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        QStyleOptionSlider option;
        initStyleOption(&option);
        QPainter p(this);
        const QRect left = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                   QStyle::SC_ScrollBarSubLine, this);
        const QRect right = style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                    QStyle::SC_ScrollBarAddLine, this);
        drawArrow(p, left, -1);
        drawArrow(p, right, 1);
        // The style sheet shows no focus; a ring round the bar does, in any palette.
        if (hasFocus())
            drawFocusRing(p, rect(), toQColor(gfx::systemColor(gfx::SysColor::ButtonFace)), 0);
    }
    void focusInEvent(QFocusEvent* event) override {
        QScrollBar::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollBar::focusOutEvent(event);
        update();
    }
    void sliderChange(SliderChange change) override {
        QScrollBar::sliderChange(change);
        if (change != SliderValueChange)
            return;
        bar_.showValueTip();
        if (!bar_.silent())
            bar_.report();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QScrollBar::mouseReleaseEvent(event);
        bar_.report();
    }
    // QScrollBar inverts the horizontal keys; these step as a classic horizontal bar does:
    // left and up towards 0, Page Up by a page towards 0, Home and End to the ends.
    void keyPressEvent(QKeyEvent* event) override {
        const SliderAction action = actionOf(event->key());
        if (action == SliderNoAction) {
            QScrollBar::keyPressEvent(event);
            return;
        }
        triggerAction(action);
        event->accept();
    }
    // Only the release of a key that scrolled ends a scroll: the Tab that brought the focus
    // here must not report.
    void keyReleaseEvent(QKeyEvent* event) override {
        QScrollBar::keyReleaseEvent(event);
        if (!event->isAutoRepeat() && actionOf(event->key()) != SliderNoAction)
            bar_.report();
    }

private:
    static SliderAction actionOf(int key) {
        switch (key) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                return SliderSingleStepSub;
            case Qt::Key_Right:
            case Qt::Key_Down:
                return SliderSingleStepAdd;
            case Qt::Key_PageUp:
                return SliderPageStepSub;
            case Qt::Key_PageDown:
                return SliderPageStepAdd;
            case Qt::Key_Home:
                return SliderToMinimum;
            case Qt::Key_End:
                return SliderToMaximum;
            default:
                return SliderNoAction;
        }
    }
    // A triangle kArrowDepth columns deep, its tip toward `direction` (-1 left, 1 right).
    static void drawArrow(QPainter& p, const QRect& button, int direction) {
        if (button.isEmpty())
            return;
        const QPoint centre = button.center();
        const int base = centre.x() - direction * (kArrowDepth / 2);
        for (int i = 0; i < kArrowDepth; ++i) {
            const int half = kArrowDepth - 1 - i;
            p.fillRect(base + direction * i, centre.y() - half, 1, 2 * half + 1, Qt::black);
        }
    }
    static constexpr int kArrowDepth = 3;

    ScrollBar& bar_;
    QString pendingSheet_;
};

}  // namespace

ScrollBar::ScrollBar(Control& parent) : Control(new ScrollBarWidget(*this, hostOf(parent))) {}

int ScrollBar::position() const {
    return widgetAs<QScrollBar>()->value();
}

void ScrollBar::setPositionSilently(int position) {
    silent_ = true;
    widgetAs<QScrollBar>()->setValue(std::clamp(position, 0, 255));
    silent_ = false;
}

void ScrollBar::setTrackColour(gfx::Color c) {
    // A style sheet is the one portable way to colour the track; it then has to describe the
    // arrows and the thumb too; the arrow triangles are painted by the widget.
    const QString face = toQColor(gfx::systemColor(gfx::SysColor::ButtonFace)).name();
    widgetAs<ScrollBarWidget>()->setSheet(
        QStringLiteral(
            "QScrollBar:horizontal { background: %1; height: 10px; margin: 0 10px 0 10px;"
            " border: none; }"
            "QScrollBar::handle:horizontal { background: %2; border: 1px outset white;"
            " min-width: 8px; }"
            "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal {"
            " background: none; }"
            "QScrollBar::add-line:horizontal { background: %2; border: 1px outset white;"
            " width: 8px; subcontrol-position: right; subcontrol-origin: margin; }"
            "QScrollBar::sub-line:horizontal { background: %2; border: 1px outset white;"
            " width: 8px; subcontrol-position: left; subcontrol-origin: margin; }"
            "QScrollBar::right-arrow:horizontal, QScrollBar::left-arrow:horizontal {"
            " width: 0; height: 0; border: none; background: none; image: none; }")
            .arg(toQColor(c).name(), face));
}

void ScrollBar::setValueName(const std::string& name) {
    valueName_ = name;
    setAccessibleName(name);
    showValueTip();
}

void ScrollBar::showValueTip() {
    if (valueName_.empty())
        return;
    const std::string tip = valueName_ + ": " + std::to_string(position());
    setToolTip(tip);
    // A tip already shown over the bar follows the keys and the wheel.
    retellTip(widget(), QString::fromStdString(tip));
}

void ScrollBar::report() {
    scrolled.fire(core::Value::integer(position()));
}

}  // namespace ui
