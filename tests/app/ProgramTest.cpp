#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "ui/Dialogs.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> messages;
    std::vector<std::string> windowsShown;
};

// Runs the program with `args`; once its loop runs, notes the visible windows and closes the
// launcher, as the user would.
ProgramRun runWith(std::vector<std::string> args) {
    ProgramRun run;
    ui::setMessageObserver(
        [&](ui::MessageKind kind, const std::string& title, const std::string& text) {
            run.messages.push_back((kind == ui::MessageKind::Plain ? "plain " : "error ") + title +
                                   ": " + text);
        });
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                run.windowsShown.push_back(w->windowTitle().toStdString());
                w->close();
            }
    });
    args.insert(args.begin(), "vepron");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    run.exitCode = app::runProgram(static_cast<int>(argv.size()), argv.data());
    ui::setMessageObserver(nullptr);
    QApplication::processEvents();  // the timer of a run that had no loop
    return run;
}

TEST(Program, InfoArgumentShowsOnlyTheBox) {
    for (const char* arg : {"/ih", "\"/ih\""}) {
        const ProgramRun run = runWith({arg, "more"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.messages, (std::vector<std::string>{"plain Zentro Info: Сделано в Zentro."}))
            << arg;
        EXPECT_TRUE(run.windowsShown.empty()) << arg;
    }
}

TEST(Program, AnyOtherArgumentStartsTheLauncher) {
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{}, {"/IH"}, {"/ih2"}, {"-ih"}, {"other", "/ih"}}) {
        const ProgramRun run = runWith(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.windowsShown, (std::vector<std::string>{"Вепрон"}));
    }
}

// Desktops find the running windows' icon and launcher through the name the program gives
// (the Wayland app id), so it must name the desktop entry that is installed.
TEST(Program, TellsTheDesktopTheNameOfItsDesktopEntry) {
    runWith({});
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(VEPRON_DATA_DIR))
        if (e.path().extension() == ".desktop")
            entries.push_back(e.path().stem().string());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), entries.front());

    // Under X11 the window is matched by its class, which Qt takes from the program's name.
    std::ifstream entry(std::filesystem::path(VEPRON_DATA_DIR) / (entries.front() + ".desktop"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(entry, line);)
        lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "StartupWMClass=vepron"), lines.end());
}

}  // namespace
