#include "ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef VEPRON_X11
#include <xcb/xcb.h>
#endif

#include "ui/Application.h"
#include "ui/internal/Icons.h"

namespace ui {

namespace {

// Frame allowance used to turn an outer size into a client size before the window system has
// told us its real frame: the classic sizeable frame (4 pixels each side) and caption (23).
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 31;

// The first dropped name that could be a file to read: a local one that is not a folder.
QString firstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir())
            return url.toLocalFile();
    return {};
}

bool takeCopy(QDropEvent* event) {
    if (firstLocalFile(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

class FormWidget final : public QWidget {
public:
    FormWidget(Form& form, QWidget* owner) : QWidget(owner, Qt::Window), form_(form) {}

    struct Shortcut {
        QKeySequence keys;
        std::function<void()> action;
    };
    // The form's own key sequences win over a control's use of the same keys (an edit field's
    // text undo on Ctrl+Z).
    std::vector<Shortcut> shortcuts;

    const Shortcut* find(const QKeySequence& keys) const {
        auto it = std::find_if(shortcuts.begin(), shortcuts.end(),
                               [&](const Shortcut& s) { return s.keys == keys; });
        return it == shortcuts.end() ? nullptr : &*it;
    }

    // The shortcut a key press asks for: by the key Qt names, or by the Latin meaning of a
    // key that gives a letter outside ASCII.
    const Shortcut* match(const QKeyEvent* key) const;

protected:
    // A dropped file is read, never moved: the drop answers "copy" whatever was proposed.
    void dragEnterEvent(QDragEnterEvent* event) override { takeCopy(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { takeCopy(event); }
    void dropEvent(QDropEvent* event) override {
        const QString path = firstLocalFile(event->mimeData());
        if (!takeCopy(event))
            return;
        // The drag source waits for the drop to be answered, and loading may open an error box
        // that waits for the user: the load runs once the drop is over.
        QMetaObject::invokeMethod(
            this, [this, path] { form_.fileDropped.fire(core::Value::text(path.toStdString())); },
            Qt::QueuedConnection);
    }
    void closeEvent(QCloseEvent* event) override {
        if (form_.closeRequested())
            event->accept();
        else
            event->ignore();
    }

private:
    Form& form_;
};

// The letter or digit a key has in the Latin (US) layout, from its XKB key code, for layouts
// with no Latin group: there Ctrl+O is Ctrl with the key that says O in the US layout, as
// desktop programs take it. 0 where the key is not one of those.
int latinKeyOf(const QKeyEvent* event) {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return 0;
    // The rows of the PC keyboard as XKB numbers them (evdev code + 8).
    static constexpr struct {
        quint32 first;
        const char* keys;
    } rows[] = {{10, "1234567890"}, {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    const quint32 code = event->nativeScanCode();
    for (const auto& row : rows) {
        const quint32 length = static_cast<quint32>(std::char_traits<char>::length(row.keys));
        if (code >= row.first && code < row.first + length)
            return row.keys[code - row.first];
    }
    return 0;
}

// A key that gives a letter outside ASCII (a Cyrillic one): its shortcut is looked for by the
// key's Latin meaning.
bool isNonLatinLetter(int key) {
    return key >= 0x80 && key < Qt::Key_Escape;
}

const FormWidget::Shortcut* FormWidget::match(const QKeyEvent* key) const {
    if (const Shortcut* s = find(QKeySequence(key->keyCombination())))
        return s;
    if (!isNonLatinLetter(key->key()) || !(key->modifiers() & Qt::ControlModifier))
        return nullptr;
    const int latin = latinKeyOf(key);
    return latin ? find(QKeySequence(key->modifiers() | latin)) : nullptr;
}

// Keys typed while a dialog closes can reach it after it has gone: the server sent them to the
// dialog, which had the focus when they were typed. They were meant for the form the focus goes
// back to, and go there once the dialog's own work is done: a shortcut runs, any other key
// goes to the form's focus.
bool forwardStrayKey(QWidget* receiver, QKeyEvent* key) {
    QWidget* window = receiver->window();
    if (window->isVisible() || dynamic_cast<FormWidget*>(window) || !window->parentWidget())
        return false;
    auto* form = dynamic_cast<FormWidget*>(window->parentWidget()->window());
    if (!form || !form->isVisible())
        return false;
    if (key->type() == QEvent::KeyPress) {
        if (const FormWidget::Shortcut* s = form->match(key)) {
            if (!key->isAutoRepeat())
                QTimer::singleShot(0, form, s->action);
            return true;
        }
    }
    QPointer<QWidget> target = form->focusWidget() ? form->focusWidget() : form;
    std::shared_ptr<QEvent> copy(key->clone());
    QTimer::singleShot(0, form, [target, copy] {
        if (target)
            QCoreApplication::sendEvent(target, copy.get());
    });
    return true;
}

// Declines a control's claim on a key sequence its form has a shortcut for, so the shortcut
// runs wherever the focus is in the form; runs a shortcut typed under a layout that has no
// Latin letters, which Qt's own matching never finds; and sends on keys that reached a
// dialog already closed.
class ShortcutKeeper final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress &&
            type != QEvent::KeyRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type != QEvent::ShortcutOverride && event->spontaneous() && forwardStrayKey(w, key))
            return true;
        auto* form = dynamic_cast<FormWidget*>(w->window());
        if (!form || type == QEvent::KeyRelease)
            return false;
        if (type == QEvent::ShortcutOverride) {
            if (!form->find(QKeySequence(key->keyCombination())))
                return false;
            event->ignore();
            return true;
        }
        // A shortcut key that gets here was not taken by Qt's own matching: a key with no Latin
        // letter, or one that reached the form while Qt did not count it active (when the
        // focus came back from a dialog by way of the window manager).
        const FormWidget::Shortcut* shortcut = form->match(key);
        if (!shortcut)
            return false;
        if (!key->isAutoRepeat())
            shortcut->action();
        event->accept();
        return true;
    }
};

void keepShortcuts() {
    static ShortcutKeeper* keeper = nullptr;
    if (keeper)
        return;
    keeper = new ShortcutKeeper;
    keeper->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
    QObject::connect(keeper, &QObject::destroyed, [] { keeper = nullptr; });
}

// The window manager keeps an owned window above its owner only when told that it is one. Qt
// tells it for dialogs and tool windows alone, and those kinds would lose the minimise and
// maximise boxes, so the editor says it itself. Qt drops the hint on every show.
void markOwned(QWidget* window, QWidget* owner) {
#ifdef VEPRON_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !owner || !owner->windowHandle())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(connection);
#else
    (void)window;
    (void)owner;
#endif
}

std::vector<Form*>& allForms() {
    static std::vector<Form*> forms;
    return forms;
}

}  // namespace

Form::Form(Form* owner)
    : Control(new FormWidget(*this, owner ? owner->widget() : nullptr)), owner_(owner) {
    if (owner_)
        owner_->owned_.push_back(this);
    allForms().push_back(this);
    widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleRole(AccessibleRole::Frame);
}

Form::~Form() {
    if (owner_)
        std::erase(owner_->owned_, this);
    std::erase(allForms(), this);
}

void Form::setOuterGeometry(int left, int top, int width, int height) {
    widget()->move(left, top);
    widget()->resize(std::max(width - kFrameWidth, 1), std::max(height - kFrameHeight, 1));
}

void Form::fitClientToControls(int reserveBottom) {
    int right = clientWidth(), bottom = clientHeight();
    for (QObject* child : widget()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1 + reserveBottom);
    }
    widget()->resize(right, bottom);
}

int Form::clientWidth() const {
    return widget()->width();
}
int Form::clientHeight() const {
    return widget()->height();
}

void Form::setCaption(const std::string& caption) {
    widget()->setWindowTitle(QString::fromStdString(caption));
}

std::string Form::caption() const {
    return widget()->windowTitle().toStdString();
}

void Form::useProgramIcon() {
    widget()->setWindowIcon(programIcon());
}

void Form::show() {
    widget()->show();
    if (owner_)
        markOwned(widget(), owner_->widget());
}
void Form::hide() {
    widget()->hide();
}

void Form::activate() {
    // A dialog that ends as the program ends must not show its owner again.
    if (Application::quitting())
        return;
    widget()->show();
    if (owner_)
        markOwned(widget(), owner_->widget());
    widget()->raise();
    widget()->activateWindow();
    QApplication::setActiveWindow(widget());
}

Form* Form::activeForm() {
    QWidget* active = QApplication::activeWindow();
    for (Form* f : allForms())
        if (f->widget() == active)
            return f;
    return nullptr;
}

Form* Form::holding(const Control& control) {
    QWidget* window = control.widget() ? control.widget()->window() : nullptr;
    for (Form* f : allForms())
        if (f->widget() == window)
            return f;
    return nullptr;
}

void Form::setCloseHandler(std::function<bool()> handler) {
    closeHandler_ = std::move(handler);
}

void Form::close() {
    widget()->close();
}

void Form::acceptFileDrops() {
    widget()->setAcceptDrops(true);
}

bool Form::closeRequested() {
    return closeHandler_ ? closeHandler_() : true;
}

void Form::addShortcut(const std::string& keys, std::function<void()> action) {
    const QKeySequence sequence(QString::fromStdString(keys));
    widgetAs<FormWidget>()->shortcuts.push_back({sequence, action});
    keepShortcuts();
    auto* shortcut = new QShortcut(sequence, widget());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, widget(), std::move(action));
}

}  // namespace ui
