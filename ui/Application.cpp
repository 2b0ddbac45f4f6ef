#include "ui/Application.h"

#include <QApplication>
#include <QPalette>
#include <memory>

#include "gfx/Color.h"
#include "ui/QtColour.h"

namespace ui {

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance())
        app_ = std::make_unique<QApplication>(argc, argv);
    // Closing the main window ends the loop explicitly; hidden forms must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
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

int Application::run() {
    return QApplication::exec();
}

void Application::quit() {
    QApplication::quit();
}

void Application::processEvents() {
    QApplication::processEvents();
}

}  // namespace ui
