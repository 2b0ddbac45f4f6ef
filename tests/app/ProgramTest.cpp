#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <unistd.h>
#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "tests/support/Unreadable.h"
#include "ui/Dialogs.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> messages;
    std::vector<std::string> windowsShown;
    // The colour the editor's canvas shows at (8, 6), inside its first cell.
    QColor firstCell;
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
    // Looks once the program's own first steps in the loop have run.
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) {
                    run.windowsShown.push_back(w->windowTitle().toStdString());
                    if (QWidget* canvas = w->childAt(5 + 8, 15 + 6);
                        canvas && w->windowTitle() == "Редактор иконок")
                        run.firstCell = canvas->grab().toImage().pixelColor(8, 6);
                }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->close();
            looked = true;
        });
    });
    args.insert(args.begin(), "vepron");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    run.exitCode = app::runProgram(static_cast<int>(argv.size()), argv.data());
    ui::setMessageObserver(nullptr);
    while (!looked)  // the timers of a run that had no loop
        QApplication::processEvents();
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
    std::vector<std::vector<std::string>> cases{{}, {"/ih2"}, {"-ih"}, {"-reverse", "/ih"}};
#ifndef _WIN32
    // On Windows, whose names ignore case, "/IH" names any file "\ih" at the root, which the
    // command-line tests of this and other runs leave there for a while.
    cases.push_back({"/IH"});
#endif
    for (const std::vector<std::string>& args : cases) {
        const ProgramRun run = runWith(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.messages.empty());
        EXPECT_EQ(run.windowsShown, (std::vector<std::string>{"Вепрон"}));
    }
}

// "vepron FILE" starts as usual, then opens the editor and loads the file into its picture.
TEST(Program, AFileArgumentOpensTheEditorAndLoadsIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vepron-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A 1 x 1 24-bit BMP whose pixel is red 200: file header, info header, one padded row.
    const std::string file = (dir / "red.bmp").string();
    const unsigned char bmp[58] = {'B', 'M', 58,  0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file
                                   40,  0,   0,   0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0,
                                   24,  0,   0,   0, 0, 0, 4, 0, 0, 0, 0,  0, 0, 0,
                                   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0,  // info
                                   0,   0,   200, 0};                          // B G R pad
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);

    const ProgramRun run = runWith({file});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.messages.empty());
    std::vector<std::string> shown = run.windowsShown;
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Вепрон", "Редактор иконок"}));
    EXPECT_EQ(run.firstCell, QColor(200, 0, 0));

    // A name that cannot be read opens the editor as well, and the error box says why.
#ifndef _WIN32  // FIFOs are POSIX
    const std::string fifo = (dir / "pipe.ico").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const std::string secret = (dir / "secret.png").string();
    std::filesystem::copy_file(file, secret);
    const struct {
        std::string arg;
        std::string reason;
    } cases[] = {
        {dir.string(), "это папка, а не файл"},
        {(dir / "missing.ico").string(), "такого файла нет"},
        {"other", "такого файла нет"},
#ifndef _WIN32
        {fifo, "это канал, а не файл"},
#endif
        {secret, "файл не открывается для чтения"},
    };
    for (const auto& c : cases) {
        ProgramRun other;
        {
            const testing_support::Unreadable locked{secret};
            other = runWith({c.arg});
        }
        std::vector<std::string> windows = other.windowsShown;
        std::sort(windows.begin(), windows.end());
        EXPECT_EQ(windows, (std::vector<std::string>{"Вепрон", "Редактор иконок"})) << c.arg;
        EXPECT_EQ(other.messages, (std::vector<std::string>{"error Вепрон: Файл «" + c.arg +
                                                            "» не загружен: " + c.reason + "."}));
    }
    std::filesystem::remove_all(dir);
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
