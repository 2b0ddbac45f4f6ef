#include "ui/Application.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "gfx/Color.h"
#include "ui/Control.h"
#include "ui/QtColour.h"

namespace ui {

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance())
        app_ = std::make_unique<QApplication>(argc, argv);
    // Closing the main window ends the loop explicitly; hidden forms must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The controls ask for "MS Sans Serif" by name; where it is missing, prefer faces of its
    // width, so the fixed-size controls still show their texts whole.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("DejaVu Sans Condensed"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Arial")});
    // Every control asks for that face at 8 points; as the default font it is also what
    // controls use before their own font is set, so only one face is loaded at start.
    QApplication::setFont(controlFont(kControlFontFamily, kControlFontPoints));
    refreshSystemColours();
}

Application::~Application() = default;

void Application::refreshSystemColours() {
    const QPalette p = QApplication::palette();
    auto set = [](gfx::SysColor s, const QColor& c) {
        gfx::setSysColorValue(static_cast<int>(s), fromQColor(c));
    };
    set(gfx::SysColor::InfoText, p.color(QPalette::ToolTipText));
    set(gfx::SysColor::Window, p.color(QPalette::Base));
    set(gfx::SysColor::ButtonFace, p.color(QPalette::Button));
}

void Application::setDesktopFileName(const std::string& name) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

int Application::run() {
    return QApplication::exec();
}

void Application::whenRunning(Control& owner, std::function<void()> step) {
    QTimer::singleShot(0, owner.widget(), std::move(step));
}

void Application::quit() {
    QApplication::quit();
}

void Application::processEvents() {
    QApplication::processEvents();
}

}  // namespace ui
