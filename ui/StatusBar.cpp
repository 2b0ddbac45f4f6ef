#include "ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

namespace ui {

namespace {

// Keeps the bar on the bottom edge of its form whenever the form is resized.
class BottomDock final : public QObject {
public:
    BottomDock(QStatusBar* bar, QWidget* form) : QObject(bar), bar_(bar), form_(form) {
        form->installEventFilter(this);
        place();
    }
    void place() {
        const int h = bar_->sizeHint().height();
        bar_->setGeometry(0, form_->height() - h, form_->width(), h);
        bar_->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    QStatusBar* bar_;
    QWidget* form_;
};

}  // namespace

struct StatusBar::Impl {
    QLabel* field;
    BottomDock* dock;
};

StatusBar::StatusBar(Control& form) : Control(new QStatusBar(hostOf(form))) {
    auto* bar = static_cast<QStatusBar*>(widget());
    bar->setSizeGripEnabled(true);
    auto* field = new QLabel(bar);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(field, 1);
    impl_ = new Impl{field, new BottomDock(bar, hostOf(form))};
}

StatusBar::~StatusBar() {
    delete impl_;
}

void StatusBar::setText(const std::string& text) {
    impl_->field->setText(QString::fromStdString(text));
}

std::string StatusBar::text() const {
    return impl_->field->text().toStdString();
}

int StatusBar::barHeight() const {
    return widget()->sizeHint().height();
}

}  // namespace ui
