/*
 * Ties each Control to one Qt widget, and keeps beside it what assistive technology is told. The
 * constructor records the pair in a process-wide map, so code that holds only a QWidget, such as
 * the accessibility interface, gets back to its control through controlOf(). Plain settings go
 * straight to the widget, while role, checked state, press action and description source wait in
 * the holder until asked for. Either side may go first: a control deletes a widget that still
 * exists, and a widget's destruction clears its map entry.
 */
#include "ui/Control.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <unordered_map>

#include "ui/internal/Accessible.h"
#include "ui/internal/Font.h"
#include "ui/internal/QtBridge.h"
#include "ui/internal/Tips.h"

namespace ui {

struct Control::Holder {
    // Becomes null by itself when Qt deletes the widget with its parent.
    QPointer<QWidget> widget;
    AccessibleRole role = AccessibleRole::Default;
    // Empty means the control isn't checkable at all, which differs from unchecked.
    std::optional<bool> checked;
    std::function<void()> press;
    std::function<std::string()> description;
    bool descriptionChangePending = false;
    bool hidden = false;
};

namespace {

// Holds plain pointers and owns neither side; being a function's static, it is built at first use.
std::unordered_map<const QWidget*, Control*>& controls() {
    static std::unordered_map<const QWidget*, Control*> map;
    return map;
}

}  // namespace

Control* controlOf(const QWidget* widget) {
    const auto it = controls().find(widget);
    return it == controls().end() ? nullptr : it->second;
}

// Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 dpi give (768 + 36) / 72 =
// 11.
int fontPixelHeight(int points, int dpi) {
    return (points * dpi + 36) / 72;
}

int screenDpi() {
    if (auto* screen = QGuiApplication::primaryScreen())
        return static_cast<int>(screen->logicalDotsPerInch() + 0.5);
    return 96;
}

Control::Control(QWidget* widget) : holder_(new Holder) {
    holder_->widget = widget;
    installAccessibleFactory();
    controls()[widget] = this;
    // A widget that goes with its parent before its control leaves no entry behind for a new
    // widget at the same address.
    QObject::connect(widget, &QObject::destroyed, [widget] { controls().erase(widget); });
}

Control::~Control() {
    // The widget may already be gone with a parent that was destroyed first.
    delete holder_->widget.data();
    // Goes after the widget, because controlOf() can still lead here until the widget's destroyed
    // signal erases the entry.
    delete holder_;
}

// Null once the widget has gone; the geometry, text and colour methods use it unchecked, so they
// need a living widget.
QWidget* Control::widget() const {
    return holder_->widget.data();
}

void Control::setBounds(int left, int top, int width, int height) {
    widget()->setGeometry(left, top, width, height);
}

int Control::left() const {
    return widget()->x();
}
int Control::top() const {
    return widget()->y();
}
int Control::width() const {
    return widget()->width();
}
int Control::height() const {
    return widget()->height();
}
void Control::setVisible(bool visible) {
    widget()->setVisible(visible);
}
// False while a parent is hidden, even after setVisible(true).
bool Control::visible() const {
    return widget()->isVisible();
}

void Control::setAccessibleName(const std::string& name) {
    widget()->setAccessibleName(QString::fromStdString(name));
}
std::string Control::accessibleName() const {
    return widget()->accessibleName().toStdString();
}
void Control::setToolTip(const std::string& tip) {
    widget()->setToolTip(QString::fromStdString(tip));
    useOwnTip(widget());
}
std::string Control::toolTip() const {
    return widget()->toolTip().toStdString();
}
void Control::setToolTipShownWhere(std::function<bool(int x, int y)> shown) {
    setTipShownWhere(widget(), std::move(shown));
}

void Control::setAccessibleRole(AccessibleRole role) {
    holder_->role = role;
}
AccessibleRole Control::accessibleRole() const {
    return holder_->role;
}
void Control::setAccessibleDescription(const std::string& text) {
    // Qt announces the change itself, and only a real one.
    widget()->setAccessibleDescription(QString::fromStdString(text));
}
// A source, once set, wins over the fixed text, even when it returns an empty string.
std::string Control::accessibleDescription() const {
    if (holder_->description)
        return holder_->description();
    return widget()->accessibleDescription().toStdString();
}
void Control::setAccessibleDescriptionSource(std::function<std::string()> source) {
    holder_->description = std::move(source);
}
void Control::describedChange() {
    // With no assistive technology active the flag stays clear, so a later call can still
    // announce.
    if (holder_->descriptionChangePending || !QAccessible::isActive())
        return;
    holder_->descriptionChangePending = true;
    // The widget is the call's context, so Qt drops the queued call if the widget goes first.
    QMetaObject::invokeMethod(
        widget(),
        [this] {
            // Cleared before the event is sent, so a change made during the announcement queues
            // another.
            holder_->descriptionChangePending = false;
            QAccessibleEvent event(widget(), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}
void Control::setAccessibleChecked(bool checked) {
    // An empty optional equals neither true nor false, so the first call is announced even with
    // false.
    if (holder_->checked == checked)
        return;
    holder_->checked = checked;
    QAccessible::State changed;
    // Marks which state changed, not its new value; listeners read that from the control, so it is
    // stored beforehand.
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget(), changed);
    QAccessible::updateAccessibility(&event);
}
std::optional<bool> Control::accessibleChecked() const {
    return holder_->checked;
}
void Control::setAccessiblePress(std::function<void()> press) {
    holder_->press = std::move(press);
}
bool Control::hasAccessiblePress() const {
    return static_cast<bool>(holder_->press);
}
void Control::accessiblePress() {
    if (holder_->press)
        holder_->press();
}
void Control::hideFromAccessibility() {
    holder_->hidden = true;
}
bool Control::hiddenFromAccessibility() const {
    return holder_->hidden;
}
void Control::placeInTabChainAfter(Control& previous) {
    QWidget::setTabOrder(previous.widget(), widget());
}

void Control::setFont(const std::string& family, int points, bool bold) {
    widget()->setFont(controlFont(family, points, bold));
}

QFont controlFont(const std::string& family, int points, bool bold) {
    QFont font(QString::fromStdString(family));
    // Sized in pixels, so the height is exactly what fontPixelHeight() computed.
    font.setPixelSize(fontPixelHeight(points, screenDpi()));
    font.setBold(bold);
    // The substitutes all hold Latin and Cyrillic; looking up fallback faces for other
    // scripts only slows the start.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void Control::setColour(gfx::Color c) {
    // Stored before the virtual call, since showColour() takes the colour from here.
    colour_ = c;
    showColour();
}

void Control::showColour() {
    QPalette palette = widget()->palette();
    const QColor qc = toQColor(colour_);
    // Widgets paint their background from different palette roles, so all three get the colour;
    // the button's focus ring reads Button too.
    palette.setColor(QPalette::Window, qc);
    palette.setColor(QPalette::Button, qc);
    palette.setColor(QPalette::Base, qc);
    widget()->setPalette(palette);
    widget()->setAutoFillBackground(true);
    widget()->update();
}

QWidget* hostOf(Control& parent) {
    return parent.widget();
}

}  // namespace ui
