#pragma once

// Inside ui/ only: our colours and pictures as Qt's.

#include <QColor>
#include <QImage>

#include "gfx/Bitmap.h"

namespace ui {

inline QColor toQColor(gfx::Color c) {
    const gfx::Color v = gfx::resolve(c);
    return QColor(gfx::redOf(v), gfx::greenOf(v), gfx::blueOf(v));
}

inline gfx::Color fromQColor(const QColor& c) {
    return gfx::rgb(c.red(), c.green(), c.blue());
}

// A QImage over the bitmap's own pixels (no copy); valid while the bitmap keeps its size.
inline QImage imageOf(const gfx::Bitmap& b) {
    if (b.empty())
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(b.bits()), b.width(), b.height(), b.width() * 4,
                  QImage::Format_RGB32);
}

}  // namespace ui
