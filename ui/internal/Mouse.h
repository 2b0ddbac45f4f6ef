#pragma once

// Inside ui/ only.

#include <QMouseEvent>

namespace ui {

// The program's button numbers: 0 left, 1 right, 2 middle, -1 anything else.
inline int buttonNumber(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 0;
        case Qt::RightButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        default:
            return -1;
    }
}

// The single button held during a move, as a button number; -1 for none or several.
inline int heldButtonNumber(Qt::MouseButtons held) {
    if (held == Qt::LeftButton)
        return 0;
    if (held == Qt::RightButton)
        return 1;
    if (held == Qt::MiddleButton)
        return 2;
    return -1;
}

}  // namespace ui
