#include "ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cmath>
#include <memory>

#include "gfx/Color.h"
#include "ui/Control.h"
#include "ui/internal/Font.h"
#include "ui/internal/MessageBoxes.h"
#include "ui/internal/QtBridge.h"

namespace ui {

namespace {

// Qt's own texts (file dialogs, questions, buttons) in Russian, like the program's.
void speakRussian() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The program's own copy where it carries one (Windows), else the system's.
    auto load = [&](const QString& folder) {
        return translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    };
    if (load(QStringLiteral(":/translations")) ||
        load(QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// Relative luminance as the web's contrast rules define it.
double luminance(const QColor& c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// At least the 3 : 1 asked of lines and other graphics beside their background.
bool contrastsWithWhite(const QColor& c) {
    return 1.05 / (luminance(c) + 0.05) >= 3.0;
}

// The program keeps no settings: Qt's own settings files, which its file and colour dialogs
// read and write, are sent to `folder` for both scopes.
void keepSettingsIn(const QString& folder) {
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder);
}

}  // namespace

Application::Application(int& argc, char** argv)
    : settingsDir_(
          std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vepron-XXXXXX"))) {
    // Without a temporary folder, a path below a file: nothing can be made there.
    keepSettingsIn(settingsDir_->isValid() ? settingsDir_->path()
                                           : QStringLiteral("/dev/null/vepron"));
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
    speakRussian();
    refreshSystemColours();
    readyAllMessageBoxes();
}

Application::~Application() = default;

void Application::refreshSystemColours() {
    const QPalette p = QApplication::palette();
    auto set = [](gfx::SysColor s, const QColor& c) {
        gfx::setSysColorValue(static_cast<int>(s), fromQColor(c));
    };
    // The grid is drawn in this colour on the always-white canvas: a dark theme's light tooltip
    // text would hide it, so the classic black stays where the theme's colour does not show.
    const QColor infoText = p.color(QPalette::ToolTipText);
    if (contrastsWithWhite(infoText))
        set(gfx::SysColor::InfoText, infoText);
    else
        gfx::setSysColorValue(static_cast<int>(gfx::SysColor::InfoText), gfx::kBlack);
    set(gfx::SysColor::Window, p.color(QPalette::Base));
    set(gfx::SysColor::ButtonFace, p.color(QPalette::Button));
}

void Application::setDesktopFileName(const std::string& name) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

namespace {
bool quitRequested = false;
}  // namespace

int Application::run() {
    quitRequested = false;
    return QApplication::exec();
}

void Application::whenRunning(Control& owner, std::function<void()> step) {
    QTimer::singleShot(0, owner.widget(), std::move(step));
}

void Application::quit() {
    quitRequested = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // QApplication::quit() goes by a Quit event that asks every window to close first, and
    // gives up when one that Qt still counts as shown does not; exit() ends the loops
    // themselves and wakes the one that waits.
    QCoreApplication::exit(0);
}

bool Application::quitting() {
    return quitRequested;
}

void Application::processEvents() {
    QApplication::processEvents();
}

}  // namespace ui
