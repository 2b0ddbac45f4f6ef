#pragma once

// Inside ui/ only: how our own controls show the keyboard focus and key-driven marks.

#include <QColor>
#include <QPainter>
#include <QRect>

namespace ui {

// Black on light colours, white on dark ones.
inline QColor contrastWith(const QColor& c) {
    const int luma = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

// A one-pixel ring `inset` pixels inside `r`, in the colour that contrasts with `face`: it shows
// on the control whatever the palette made of its face.
inline void drawFocusRing(QPainter& p, const QRect& r, const QColor& face, int inset = 2) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(contrastWith(face), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(inset, inset, -inset - 1, -inset - 1));
    p.restore();
}

// A mark around a spot or a cell that shows on any colour: a ring in the colour contrasting with
// what it marks, inside a ring of the opposite colour.
inline void drawMark(QPainter& p, const QRect& r, const QColor& marked) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    const QColor near = contrastWith(marked);
    const QColor far = near == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    p.setPen(QPen(far, 1));
    p.drawRect(r.adjusted(-1, -1, 0, 0));
    p.setPen(QPen(near, 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.restore();
}

}  // namespace ui
