#include "ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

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

// The bar's one text field. Its own text stays empty, so that it sizes and lays out as an empty
// label does; the text shown is painted the way a label paints it. A label given new text lays
// the bar out again and repaints the whole field, and the text changes on every move of the
// mouse over the canvas: this field repaints only where the old and the new text lie.
class StatusField final : public QLabel {
public:
    explicit StatusField(QWidget* parent) : QLabel(parent) {}

    void show(const QString& text) {
        if (text == text_)
            return;
        const QRect was = area(text_);
        text_ = text;
        update(was.united(area(text_)));
    }
    const QString& shown() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), flags(), palette(), isEnabled(), text_,
                              foregroundRole());
    }

private:
    int flags() const {
        return static_cast<int>(alignment()) | Qt::TextSingleLine |
               (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                     : Qt::TextForceRightToLeft);
    }
    // Where a left-aligned text lies, from the advances of its characters (the glyph cache
    // has them, where measuring the text would lay it out), with a margin for kerning and for
    // glyphs reaching past their advance.
    QRect area(const QString& text) const {
        if (text.isEmpty())
            return {};
        const QFontMetrics metrics = fontMetrics();
        int width = 0;
        for (const QChar c : text)
            width += metrics.horizontalAdvance(c);
        const int m = metrics.height() / 2 + 2;
        const QRect r = contentsRect();
        return QRect(r.left() - m, r.top(), width + 2 * m, r.height()) & rect();
    }

    QString text_;
};

}  // namespace

struct StatusBar::Impl {
    StatusField* field;
    BottomDock* dock;
};

StatusBar::StatusBar(Control& form) : Control(new QStatusBar(hostOf(form))) {
    auto* bar = static_cast<QStatusBar*>(widget());
    bar->setSizeGripEnabled(true);
    auto* field = new StatusField(bar);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(field, 1);
    impl_ = new Impl{field, new BottomDock(bar, hostOf(form))};
}

StatusBar::~StatusBar() {
    delete impl_;
}

void StatusBar::setText(const std::string& text) {
    impl_->field->show(QString::fromStdString(text));
}

std::string StatusBar::text() const {
    return impl_->field->shown().toStdString();
}

int StatusBar::barHeight() const {
    return widget()->sizeHint().height();
}

}  // namespace ui
