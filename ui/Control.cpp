#include "ui/Control.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "ui/internal/Font.h"
#include "ui/internal/QtBridge.h"
#include "ui/internal/Tips.h"

namespace ui {

struct Control::Holder {
    QPointer<QWidget> widget;
};

int fontPixelHeight(int points, int dpi) {
    return (points * dpi + 36) / 72;
}

int screenDpi() {
    if (auto* screen = QGuiApplication::primaryScreen())
        return static_cast<int>(screen->logicalDotsPerInch() + 0.5);
    return 96;
}

Control::Control(QWidget* widget) : holder_(new Holder{widget}) {}

Control::~Control() {
    // The widget may already be gone with a parent that was destroyed first.
    delete holder_->widget.data();
    delete holder_;
}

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

void Control::setFont(const std::string& family, int points, bool bold) {
    widget()->setFont(controlFont(family, points, bold));
}

QFont controlFont(const std::string& family, int points, bool bold) {
    QFont font(QString::fromStdString(family));
    font.setPixelSize(fontPixelHeight(points, screenDpi()));
    font.setBold(bold);
    // The substitutes all hold Latin and Cyrillic; looking up fallback faces for other
    // scripts only slows the start.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void Control::setColour(gfx::Color c) {
    colour_ = c;
    showColour();
}

void Control::showColour() {
    QPalette palette = widget()->palette();
    const QColor qc = toQColor(colour_);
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
