#pragma once

// Synthetic mouse events delivered straight to a widget, as the window system delivers them to
// the widget that has the mouse (including the implicit grab while a button is held).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testing_support {

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

inline void moveTo(QWidget* w, int x, int y, Qt::MouseButtons held = Qt::NoButton) {
    sendMouse(w, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, held);
}

inline void press(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(w, QEvent::MouseButtonPress, QPoint(x, y), button, button);
}

inline void release(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(x, y), button, Qt::NoButton);
}

inline void click(QWidget* w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    press(w, x, y, button);
    release(w, x, y, button);
}

}  // namespace testing_support
