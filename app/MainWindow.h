#pragma once

#include <memory>
#include <string>

#include "app/DecorPanel.h"
#include "editor/EditorWindow.h"
#include "ui/Button.h"
#include "ui/Form.h"

namespace app {

// The launcher window "Вепрон": the decorative panel and the button that opens the editor. It
// builds everything the program has, the editor window included, with event delivery off.
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Switches event delivery on and runs each form's start step: the main window becomes
    // visible, the editor window stays hidden.
    void start();
    // Opens the editor as its button does, then loads the file as "Загрузка" loads a chosen one.
    void openWith(const std::string& path);

    ui::Form& form() { return form_; }
    DecorPanel& decorPanel() { return decor_; }
    editor::EditorWindow& editorWindow() { return editor_; }
    ui::Button& editorButton() { return button_; }

private:
    bool closing();

    // Members in the order of creation; destruction runs in reverse.
    ui::Form form_;
    DecorPanel decor_;
    editor::EditorWindow editor_;
    ui::Button button_;
};

// The program: the information box for "/ih", else the launcher and its message loop. `first`
// is the first argument as typed (typedFirstArgument); without it, argv's.
int runProgram(int argc, char** argv, const std::string& first);
int runProgram(int argc, char** argv);

}  // namespace app
