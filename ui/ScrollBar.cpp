#include "ui/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/QtColour.h"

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
    }

protected:
    void sliderChange(SliderChange change) override {
        QScrollBar::sliderChange(change);
        if (change == SliderValueChange && !bar_.silent())
            bar_.report();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QScrollBar::mouseReleaseEvent(event);
        bar_.report();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        QScrollBar::keyReleaseEvent(event);
        if (!event->isAutoRepeat())
            bar_.report();
    }

private:
    ScrollBar& bar_;
};

}  // namespace

ScrollBar::ScrollBar(Control& parent) : Control(new ScrollBarWidget(*this, hostOf(parent))) {}

int ScrollBar::position() const {
    return static_cast<QScrollBar*>(widget())->value();
}

void ScrollBar::setPositionSilently(int position) {
    silent_ = true;
    static_cast<QScrollBar*>(widget())->setValue(std::clamp(position, 0, 255));
    silent_ = false;
}

void ScrollBar::setTrackColour(gfx::Color c) {
    const QColor q = toQColor(c);
    widget()->setStyleSheet(QStringLiteral("QScrollBar:horizontal { background: %1; }"
                                           "QScrollBar::handle:horizontal { background: #d4d0c8;"
                                           " border: 1px outset #ffffff; min-width: 8px; }"
                                           "QScrollBar::add-line:horizontal,"
                                           "QScrollBar::sub-line:horizontal { background: #d4d0c8;"
                                           " border: 1px outset #ffffff; width: 10px; }")
                                .arg(q.name()));
}

void ScrollBar::report() {
    scrolled.fire(core::Value::integer(position()));
}

}  // namespace ui
