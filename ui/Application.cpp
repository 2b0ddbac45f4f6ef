#include "ui/Application.h"

#include <QApplication>
#include <QFont>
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
    // The controls ask for "MS Sans Serif" by name; where it is missing, prefer faces of its
    // width, so the fixed-size controls still show their texts whole.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Arial")});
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
