#pragma once

// Ends the event loop once `window` has had its first paint event, so that a process can time its
// own start to the first painted window.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace bench_support {

class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            // Quit after this paint and the ones of its children, queued behind them.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

}  // namespace bench_support
