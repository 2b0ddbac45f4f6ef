#include "ui/ScrollBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <utility>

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
    QString pendingSheet_;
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
    // A style sheet is the one portable way to colour the track; it then has to describe the
    // arrows and the thumb too. The arrows are drawn as border triangles.
    const QString face = toQColor(gfx::systemColor(gfx::SysColor::ButtonFace)).name();
    static_cast<ScrollBarWidget*>(widget())->setSheet(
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
            "QScrollBar::right-arrow:horizontal { width: 0; height: 0;"
            " border-left: 3px solid black; border-top: 3px solid transparent;"
            " border-bottom: 3px solid transparent; }"
            "QScrollBar::left-arrow:horizontal { width: 0; height: 0;"
            " border-right: 3px solid black; border-top: 3px solid transparent;"
            " border-bottom: 3px solid transparent; }")
            .arg(toQColor(c).name(), face));
}

void ScrollBar::report() {
    scrolled.fire(core::Value::integer(position()));
}

}  // namespace ui
