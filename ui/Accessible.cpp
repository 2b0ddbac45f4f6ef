#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <vector>

#include "ui/Control.h"
#include "ui/internal/Accessible.h"

namespace ui {

namespace {

QAccessible::Role qtRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Frame:
            return QAccessible::Window;
        case AccessibleRole::Panel:
            return QAccessible::Pane;
        case AccessibleRole::Button:
            return QAccessible::Button;
        case AccessibleRole::Image:
            return QAccessible::Graphic;
        case AccessibleRole::Label:
            return QAccessible::StaticText;
        case AccessibleRole::Canvas:
            return QAccessible::Canvas;
        case AccessibleRole::Default:
            break;
    }
    return QAccessible::Client;
}

// One of our own controls: its role, checked state and Press action come from the control,
// asked at every query, since Qt keeps the interface from its first use on. Children hidden
// from accessibility are left out of the tree.
class ControlAccessible final : public QAccessibleWidget {
public:
    explicit ControlAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        const Control* c = controlOf(widget());
        return qtRole(c ? c->accessibleRole() : AccessibleRole::Default);
    }
    QString text(QAccessible::Text t) const override {
        // A description made when asked for; else Qt's, which falls back to the tip.
        if (const Control* c = controlOf(widget()); t == QAccessible::Description && c) {
            const std::string made = c->accessibleDescription();
            if (!made.empty())
                return QString::fromStdString(made);
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const Control* c = controlOf(widget()); c && c->accessibleChecked()) {
            s.checkable = true;
            s.checked = *c->accessibleChecked();
        }
        return s;
    }

    int childCount() const override { return static_cast<int>(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QWidget*> children = shownChildren();
        if (index < 0 || index >= static_cast<int>(children.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const std::vector<QWidget*> children = shownChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == child->object())
                return static_cast<int>(i);
        return -1;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (const Control* c = controlOf(widget()); c && c->hasAccessiblePress())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        Control* c = controlOf(widget());
        if (name == pressAction() && c && c->hasAccessiblePress()) {
            c->accessiblePress();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    std::vector<QWidget*> shownChildren() const {
        std::vector<QWidget*> out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow())
                continue;
            if (const Control* c = controlOf(w); c && c->hiddenFromAccessibility())
                continue;
            out.push_back(w);
        }
        return out;
    }
};

// Qt names the class of the nearest type with its own meta-object: our widgets have none, so
// they come as "QWidget"; Qt's own controls keep Qt's interfaces.
QAccessibleInterface* accessibleOf(const QString& key, QObject* object) {
    if (key != QLatin1String("QWidget") || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!controlOf(widget))
        return nullptr;
    return new ControlAccessible(widget);
}

}  // namespace

void installAccessibleFactory() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&accessibleOf);
}

}  // namespace ui
