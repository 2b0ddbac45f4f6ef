#include "ui/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ui/internal/Mouse.h"
#include "ui/internal/QtBridge.h"

namespace ui {

namespace {

class ImageWidget final : public QWidget {
public:
    ImageWidget(ImageControl& control, QWidget* parent) : QWidget(parent), control_(control) {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), toQColor(control_.background()));
        const gfx::Bitmap& b = control_.picture();
        if (b.empty())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), imageOf(b));
    }
    void mousePressEvent(QMouseEvent* event) override {
        const int button = buttonNumber(event->button());
        if (button < 0)
            return;
        const QPoint pos = event->position().toPoint();
        control_.setPress(pos.x(), pos.y());
        control_.mouseDown.fire(core::Value::integer(button));
    }

private:
    ImageControl& control_;
};

}  // namespace

ImageControl::ImageControl(Control& parent) : Control(new ImageWidget(*this, hostOf(parent))) {}

void ImageControl::loadPicture(const gfx::Bitmap& picture) {
    makePicture_ = nullptr;
    picture_ = picture;
    widget()->update();
}

void ImageControl::loadPictureWhenNeeded(std::function<gfx::Bitmap()> make) {
    makePicture_ = std::move(make);
    widget()->update();
}

const gfx::Bitmap& ImageControl::picture() const {
    if (makePicture_) {
        picture_ = makePicture_();
        makePicture_ = nullptr;
    }
    return picture_;
}

}  // namespace ui
