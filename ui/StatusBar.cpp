#include "ui/StatusBar.h"

#include <QEvent>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QStatusBar>
#include <QStyle>
#include <cmath>
#include <map>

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
        if (!backdropKnown_)
            learnBackdrop();
        const QRect was = area(text_);
        text_ = text;
        // What a label would give assistive tools as its text.
        setAccessibleName(text_);
        update(was.united(area(text_)));
    }
    const QString& shown() const { return text_; }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            prepared_ = false;
        forgetBackdrop();
        QLabel::changeEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        forgetBackdrop();
        QLabel::moveEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        forgetBackdrop();
        QLabel::resizeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (plain_)
            p.fillRect(rect(), plainColour_);
        if (!drawGlyphs(p))
            style()->drawItemText(&p, contentsRect(), flags(), palette(), isEnabled(), text_,
                                  foregroundRole());
    }

private:
    // Where the form and the bar beneath the field are one plain colour, as they are in the
    // usual styles, the field fills itself with it and is opaque: a new text then repaints the
    // field alone instead of the form, the bar and the field. The colour is read back from
    // the form's background and the bar painted into a picture of the field's size, again
    // after any change that could alter them.
    void learnBackdrop() {
        QWidget* bar = parentWidget();
        QWidget* form = window();
        if (!isVisible() || bar == nullptr || bar->parentWidget() != form)
            return;
        backdropKnown_ = true;
        // Anything else painted where the field lies leaves it to the form and bar.
        const QRect inForm(mapTo(form, QPoint()), size());
        for (QObject* o : form->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w != bar && w->isVisible() &&
                                                     !w->isWindow() &&
                                                     w->geometry().intersects(inForm))
                return;
        for (QObject* o : bar->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && w != this && w->isVisible() && w->geometry().intersects(geometry()))
                return;
        const qreal ratio = devicePixelRatioF();
        QImage beneath((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (beneath.isNull())
            return;
        beneath.setDevicePixelRatio(ratio);
        beneath.fill(Qt::transparent);
        form->render(&beneath, QPoint(), QRegion(inForm), QWidget::DrawWindowBackground);
        bar->render(&beneath, QPoint(), QRegion(geometry()), QWidget::RenderFlags());
        const QRgb first = beneath.pixel(0, 0);
        if (qAlpha(first) != 255)
            return;
        for (int y = 0; y < beneath.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(beneath.constScanLine(y));
            for (int x = 0; x < beneath.width(); ++x)
                if (line[x] != first)
                    return;
        }
        plain_ = true;
        plainColour_ = QColor::fromRgb(first);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void forgetBackdrop() {
        backdropKnown_ = false;
        if (plain_) {
            plain_ = false;
            setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
    }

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

    // The texts shown are made of a few characters: their glyphs are looked up once and laid
    // side by side, which is what laying the text out comes to for them, without shaping it.
    bool drawGlyphs(QPainter& p) {
        if (text_.isEmpty())
            return true;
        // Laid out by hand only as the field lays it out: left to right from its left edge.
        if (!isEnabled() || layoutDirection() != Qt::LeftToRight ||
            alignment() != (Qt::AlignLeft | Qt::AlignVCenter))
            return false;
        if (!prepared_) {
            prepared_ = true;
            glyphFont_ = font();
            raw_ = QRawFont::fromFont(glyphFont_);
            const QString alphabet = QStringLiteral("0123456789()- ");
            const QList<quint32> indexes = raw_.glyphIndexesForString(alphabet);
            const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
            glyphs_.clear();
            for (int i = 0; i < alphabet.size() && i < indexes.size() && i < advances.size(); ++i)
                glyphs_[alphabet[i]] = {indexes[i], advances[i].x()};
            // A face that kerns any pair of them is left to the text layout.
            QString pairs;
            qreal sum = 0;
            for (const QChar a : alphabet)
                for (const QChar b : alphabet) {
                    pairs += a;
                    pairs += b;
                    sum += glyphs_[a].advance + glyphs_[b].advance;
                }
            if (std::abs(QFontMetricsF(glyphFont_).horizontalAdvance(pairs) - sum) > 1e-3)
                glyphs_.clear();
        }
        QList<quint32> indexes;
        QList<QPointF> positions;
        qreal x = 0;
        for (const QChar c : text_) {
            const auto g = glyphs_.find(c);
            if (g == glyphs_.end() || g->second.index == 0)
                return false;
            indexes.push_back(g->second.index);
            positions.push_back(QPointF(x, 0));
            x += g->second.advance;
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        const QRect r = contentsRect();
        const QFontMetricsF metrics(glyphFont_);
        const qreal height = metrics.ascent() + metrics.descent();
        const qreal y = r.top() + (r.height() - height) / 2 + metrics.ascent();
        p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));
        p.drawGlyphRun(QPointF(r.left(), y), run);
        return true;
    }

    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    QString text_;
    bool backdropKnown_ = false;
    bool plain_ = false;
    QColor plainColour_;
    bool prepared_ = false;
    QFont glyphFont_;
    QRawFont raw_;
    std::map<QChar, Glyph> glyphs_;
};

}  // namespace

struct StatusBar::Impl {
    StatusField* field;
    BottomDock* dock;
};

StatusBar::StatusBar(Control& form) : Control(new QStatusBar(hostOf(form))) {
    auto* bar = widgetAs<QStatusBar>();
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
