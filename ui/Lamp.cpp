/*
 * Paints a lamp from the colours and state held by its control, whose setters store the new values
 * first and then request the repaint that reads them.
 */
#include "ui/Lamp.h"

#include <QPainter>
#include <QWidget>

#include "ui/internal/QtBridge.h"

namespace ui {

namespace {

class LampWidget final : public QWidget {
public:
    LampWidget(Lamp& lamp, QWidget* parent) : QWidget(parent), lamp_(lamp) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), toQColor(lamp_.colour()));
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, the one-pixel pen covers whole pixels at the edge.
        const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Rim: grey on the upper left half, white on the lower right half.
        p.setPen(QPen(QColor(128, 128, 128), 1.0));
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock, so this arc
        // runs from 45 to 225 degrees.
        p.drawArc(outer, 45 * 16, 180 * 16);
        p.setPen(QPen(Qt::white, 1.0));
        p.drawArc(outer, 225 * 16, 180 * 16);
        const QRectF face = outer.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(lamp_.lit() ? lamp_.litColour() : lamp_.darkColour()));
        p.drawEllipse(face);
        // At 40 by 40 the face is 36 wide, so the highlight is 9 across and starts 7.2 in from the
        // face's left and top.
        const double d = face.width() / 4.0;
        p.setBrush(toQColor(lamp_.highlightColour()));
        p.drawEllipse(QRectF(face.left() + d * 0.8, face.top() + d * 0.8, d, d));
    }

private:
    Lamp& lamp_;
};

}  // namespace

Lamp::Lamp(Control& parent) : Control(new LampWidget(*this, hostOf(parent))) {
    setAccessibleRole(AccessibleRole::Label);
    // Matches the initial lit_; setLit() keeps the two in step.
    setAccessibleChecked(false);
}

void Lamp::setLit(bool lit) {
    lit_ = lit;
    setAccessibleChecked(lit);
    widget()->update();
}

void Lamp::setColours(gfx::Color lit, gfx::Color dark, gfx::Color highlight) {
    litColour_ = lit;
    darkColour_ = dark;
    highlight_ = highlight;
    widget()->update();
}

}  // namespace ui
