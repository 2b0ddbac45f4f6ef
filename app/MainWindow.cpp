/*
 * Builds the launcher and runs the program around it. Event delivery is off while the windows are
 * built, on from start(), and off again when the launcher closes or is destroyed. The editor's
 * button is the one way in: files from the command line or a drop click it first, then load.
 */
#include "app/MainWindow.h"

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/Delivery.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace app {

MainWindow::MainWindow() : form_(), decor_(form_), editor_(form_), button_(form_) {
    form_.setOuterGeometry(20, 105, 591, 449);
    form_.setCaption("Вепрон");
    form_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    form_.useControlFont();
    form_.useProgramIcon();
    form_.setCloseHandler([this] { return closing(); });

    button_.setBounds(24, 385, 110, 30);
    button_.setText("Редактор иконок");
    button_.setColour(gfx::systemColor(gfx::SysColor::ButtonFace));
    button_.useControlFont();
    button_.setFlat(false);
    button_.setAccessibleName("Редактор иконок");
    button_.setToolTip("Открыть редактор иконок с новой картинкой");
    button_.clicked.connect(editor_.openIn);

    form_.fitClientToControls();

    // A file dropped on the launcher does what naming it on the command line does.
    form_.acceptFileDrops();
    form_.fileDropped.connect([this](core::Value& path) { openWith(path.toText()); });
}

void MainWindow::openWith(const std::string& path) {
    button_.click();
    editor_.loadFile(path);
}

// This body runs before the members are destroyed, so delivery is already off while they go.
MainWindow::~MainWindow() {
    core::setDelivery(false);
}

void MainWindow::start() {
    core::setDelivery(true);
    form_.show();
    editor_.start();
}

bool MainWindow::closing() {
    // The owned forms are closed before the message loop is told to quit.
    for (ui::Form* owned : form_.ownedForms())
        owned->close();
    core::setDelivery(false);
    ui::Application::quit();
    return true;
}

// The argument is taken from argv before the other overload constructs the application, which may
// remove options from it.
int runProgram(int argc, char** argv) {
    return runProgram(
        argc, argv,
        firstArgument(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)));
}

int runProgram(int argc, char** argv, const std::string& first) {
    ui::Application application(argc, argv);
    ui::Application::setDesktopFileName(VEPRON_APP_ID);
    // The box needs the application object but no launcher, so this exits before one is built.
    if (first == kInfoArgument) {
        ui::showMessage(ui::MessageKind::Plain, "Zentro Info", "Сделано в Zentro.");
        return 0;
    }
    core::setDelivery(false);
    auto window = std::make_unique<MainWindow>();
    window->start();
    if (isFileToOpen(first)) {
        // Once the launcher is up.
        ui::Application::whenRunning(window->form(), [&window, first] { window->openWith(first); });
    }
    application.run();
    // The window goes while the application object is still alive.
    window.reset();
    return 0;
}

}  // namespace app
