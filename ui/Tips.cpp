/*
 * Shows tooltips for widgets that opt in through a dynamic property, using one reusable label in
 * place of Qt's tip window. An event filter on the application object catches their tooltip
 * requests, checks an optional position predicate, and then shows or hides the label. The same
 * filter, along with a timer, takes the tip down again. The free functions all go through one
 * lazily created object, so a QCoreApplication must exist before the first call to them.
 */
#include "ui/internal/Tips.h"

#include <QApplication>
#include <QBasicTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

constexpr const char* kOwnTip = "vepronOwnTip";
// As long as Qt keeps a short tip up.
constexpr int kShowMilliseconds = 10000;

// Looks like Qt's tip; takes no input, so the window beneath gets the pointer and its clicks.
class TipLabel final : public QLabel {
public:
    TipLabel()
        : QLabel(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput |
                              Qt::WindowDoesNotAcceptFocus | Qt::BypassGraphicsProxyWidget) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setTextFormat(Qt::PlainText);
        // The style must be settled before the margin and opacity below are read from it.
        ensurePolished();
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setIndent(1);
        setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) /
                         255.0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QStylePainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
        // Ends this painter first, because QLabel opens its own on the same widget and only one
        // may be active at a time. The panel goes down before the text, which would otherwise be
        // covered.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Rides on its widget as a child, so it goes with it.
class ShownWhere final : public QObject {
public:
    ShownWhere(QWidget* owner, std::function<bool(int, int)> shown)
        : QObject(owner), shown(std::move(shown)) {}
    std::function<bool(int, int)> shown;

    // Without a meta-object of its own, findChild would take any child for it.
    static ShownWhere* of(const QWidget* widget) {
        for (QObject* child : widget->children())
            if (auto* where = dynamic_cast<ShownWhere*>(child))
                return where;
        return nullptr;
    }
};

class Tips final : public QObject {
public:
    // The label has no parent widget to delete it, so it is deleted here.
    ~Tips() override { delete label_.data(); }

    static Tips& instance() {
        // The application owns the object, and the QPointer turns null when it is destroyed, so no
        // dangling pointer is handed out.
        static QPointer<Tips> tips;
        if (!tips) {
            tips = new Tips;
            tips->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(tips);
        }
        return *tips;
    }

    QWidget* shown() const { return label_ && label_->isVisible() ? label_.data() : nullptr; }

    // Passes the label's current position, so the tip stays put unless its new size forces it back
    // inside the screen. The display time starts afresh.
    void retell(QWidget* widget, const QString& text) {
        if (shown() && owner_ == widget)
            show(widget, text, label_->pos());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ToolTip:
                return offerTip(watched, static_cast<QHelpEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::WindowDeactivate:
            case QEvent::DragEnter:
                hide();
                break;
            case QEvent::Leave:
            case QEvent::Hide:
            case QEvent::HideToParent:
                // These events arrive for every object in the application; only the tip's own
                // widget may end it this way.
                if (watched == owner_)
                    hide();
                break;
            case QEvent::MouseMove:
                // Qt sends moves with no button held only to widgets that have mouse tracking on.
                if (watched == owner_ && shown() &&
                    !allowedAt(owner_, static_cast<QMouseEvent*>(event)->position().toPoint()))
                    hide();
                break;
            default:
                break;
        }
        return false;
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == timer_.timerId())
            hide();
    }

private:
    static bool allowedAt(QWidget* widget, QPoint at) {
        const ShownWhere* where = ShownWhere::of(widget);
        return !where || where->shown(at.x(), at.y());
    }

    // Returning true consumes the event, even when no tip is due, so Qt does not show its own.
    // Widgets that have not opted in get false and keep Qt's handling.
    bool offerTip(QObject* watched, QHelpEvent* help) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->property(kOwnTip).toBool())
            return false;
        if (widget->toolTip().isEmpty() || !allowedAt(widget, help->pos())) {
            hide();
        } else {
            // Where Qt puts its own: below and right of the pointer, inside the screen.
            show(widget, widget->toolTip(), help->globalPos() + QPoint(2, 16));
        }
        return true;
    }

    void show(QWidget* widget, const QString& text, QPoint at) {
        if (!label_)
            label_ = new TipLabel;
        owner_ = widget;
        label_->setText(text);
        label_->adjustSize();
        if (const QScreen* screen = QGuiApplication::screenAt(at)) {
            const QRect room = screen->availableGeometry();
            // right() is the last pixel inside, hence the + 1: on a screen 0 to 1919 a label 200
            // wide starts at 1720 at most. For a label 2000 wide the limit would be -80; max
            // raises it to 0, since clamp needs its bounds in order.
            at.setX(std::clamp(at.x(), room.left(),
                               std::max(room.left(), room.right() + 1 - label_->width())));
            at.setY(std::clamp(at.y(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - label_->height())));
        }
        label_->move(at);
        label_->show();
        label_->raise();
        timer_.start(kShowMilliseconds, this);
    }

    void hide() {
        timer_.stop();
        owner_ = nullptr;
        if (label_ && label_->isVisible())
            label_->hide();
    }

    QPointer<TipLabel> label_;
    // Turns null by itself if the widget is destroyed while its tip is up.
    QPointer<QWidget> owner_;
    QBasicTimer timer_;
};

}  // namespace

void useOwnTip(QWidget* widget) {
    widget->setProperty(kOwnTip, true);
    Tips::instance();
}

void setTipShownWhere(QWidget* widget, std::function<bool(int x, int y)> shown) {
    // The old predicate goes first, since the lookup returns the first match among the children.
    // An empty function therefore just lifts the restriction.
    delete ShownWhere::of(widget);
    if (shown)
        new ShownWhere(widget, std::move(shown));
    useOwnTip(widget);
}

void retellTip(QWidget* widget, const QString& text) {
    Tips::instance().retell(widget, text);
}

QWidget* shownTip() {
    return Tips::instance().shown();
}

}  // namespace ui
