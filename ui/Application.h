#pragma once

#include <functional>
#include <memory>
#include <string>

class QApplication;
class QTemporaryDir;

namespace ui {
class Control;
}

namespace ui {

// The application object and its message loop. One per process; create it before any control.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Reads the platform palette into the system colour table (tooltip text, window, button
    // face and their neighbours).
    static void refreshSystemColours();
    // The name of the program's desktop entry without ".desktop": desktops find the windows'
    // icon and launcher by it (the Wayland app id).
    static void setDesktopFileName(const std::string& name);
    // Runs the message loop until quit(); answers the exit code.
    int run();
    // Runs `step` once the message loop has started and shown what is visible, unless `owner`
    // is gone by then.
    static void whenRunning(Control& owner, std::function<void()> step);
    // Ends the loop at once: every window is hidden and every loop, nested ones included, ends
    // without asking the windows again. From then on no form of the program comes back.
    static void quit();
    static bool quitting();
    // Handles every pending event, as the loop would between two waits.
    static void processEvents();

private:
    // Where Qt keeps what its dialogs remember (visited folders, custom colours) while the
    // program runs; removed with the Application, so nothing outlives the program. Made
    // before the application object and gone after it.
    std::unique_ptr<QTemporaryDir> settingsDir_;
    // Empty when another Application already made the process's application object.
    std::unique_ptr<QApplication> app_;
};

}  // namespace ui
