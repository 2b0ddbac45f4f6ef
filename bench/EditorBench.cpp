// The editor as the user drives it, in one process: opening it with the launcher's button (to
// the editor's first paint) against showing a bare Qt window with one button; a full redraw at
// the largest resolution, 256 x 220 (an undo click with nothing saved redraws every cell), with
// its repaint, against a plain loop painting the same squares and storing the same pixels; one
// pencil move with its repaint against the same move repainting the whole canvas and picture
// (as every move did before), and against Qt repainting the same areas with none of our code
// before it; and loading a 4096 x 4096 JPEG into a 32 x 32 picture with
// "Загрузка" against libjpeg decoding the same file alone. Every pair alternates in one run.
//
// Offscreen unless the caller chose a platform; `--xvfb` starts a private X server (Xvfb on a
// free display it picks itself) for the run and ends it afterwards.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <jpeglib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MainWindow.h"
#include "bench/LibjpegToScreen.h"
#include "bench/Ratios.h"
#include "core/Delivery.h"
#include "gfx/Color.h"
#include "gfx/PixelStorage.h"
#include "testing/JpegEncode.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

extern char** environ;

namespace {

app::MainWindow* launcher = nullptr;

// Counts the paint events of one widget, or of every widget of a window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window, bool wholeWindow = true)
        : window_(window), wholeWindow_(wholeWindow) {
        qApp->installEventFilter(this);
    }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (wholeWindow_ ? static_cast<QWidget*>(watched)->window() == window_
                          : watched == window_))
            ++paints_;
        return false;
    }

    // Handles events until the window has been painted; false if it never is.
    bool waitForPaint() {
        paints_ = 0;
        QElapsedTimer waited;
        waited.start();
        while (paints_ == 0) {
            if (waited.elapsed() > 2000)
                return false;
            ui::Application::processEvents();
        }
        // Until the window system has what was painted.
        QGuiApplication::sync();
        return true;
    }

private:
    QWidget* window_;
    bool wholeWindow_;
    int paints_ = 0;
};

// The offscreen platform says on every activation that it cannot raise a window.
void dropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains("does not support raise()"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void settle() {
    for (int i = 0; i < 3; ++i)
        ui::Application::processEvents();
}

void typeInto(QWidget* field, const char* text) {
    auto* line = static_cast<QLineEdit*>(field);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}

editor::EditorWindow& openEditorAt(const char* columns, const char* rows) {
    editor::EditorWindow& editor = launcher->editorWindow();
    QTest::mouseClick(launcher->editorButton().widget(), Qt::LeftButton);
    typeInto(editor.xField().widget(), columns);
    typeInto(editor.yField().widget(), rows);
    QTest::mouseClick(editor.applyButton().widget(), Qt::LeftButton);
    settle();
    return editor;
}

// Ends the run when something that must work did not.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void waitForPaint(PaintCounter& paints, const char* what) {
    if (!paints.waitForPaint())
        fail(what);
}

// Keeps the area of every paint of the watched widgets, in each widget's own coordinates.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(std::vector<QWidget*> widgets) : widgets_(std::move(widgets)) {
        qApp->installEventFilter(this);
    }
    ~PaintAreas() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (QWidget* w : widgets_)
                if (watched == w)
                    areas_[w] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // The areas painted since the last call, widget by widget.
    std::map<QWidget*, QRegion> take() { return std::exchange(areas_, {}); }

private:
    std::vector<QWidget*> widgets_;
    std::map<QWidget*, QRegion> areas_;
};

void compareOpening() {
    QWidget bare;
    bare.setGeometry(35, 105, 735, 513);
    QPushButton button("Button", &bare);
    button.setGeometry(24, 385, 110, 30);
    PaintCounter barePaints(&bare);
    editor::EditorWindow& editor = launcher->editorWindow();
    QWidget* open = launcher->editorButton().widget();
    PaintCounter editorPaints(editor.form().widget());
    bench::compare(
        "open the editor (to its first paint)", "editor",
        [&] {
            editor.form().hide();
            settle();
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(open, Qt::LeftButton);
            waitForPaint(editorPaints, "the editor was never painted");
            return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        },
        "bare window",
        [&] {
            bare.hide();
            settle();
            QElapsedTimer timer;
            timer.start();
            bare.show();
            waitForPaint(barePaints, "the bare window was never painted");
            return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        },
        21);
    bare.hide();
    settle();
}

// The squares and pixels of a 256 x 220 redraw with no links and no windows.
bench::Timed directRedraw() {
    auto canvas = std::make_shared<gfx::Bitmap>(515, 440);
    auto picture = std::make_shared<gfx::Bitmap>(256, 220);
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 256; ++x)
            picture->setPixel(x, y, gfx::rgb(x, y, (x * 7 + y * 3) & 0xFF));
    return bench::whole([canvas, picture] {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 220; ++j) {
                const gfx::Color c = picture->pixel(i, j);
                canvas->setPen(j, 1);
                canvas->setBrush(c);
                canvas->rectangle(i * 2, j * 2, i * 2 + 3, j * 2 + 3);
                picture->setPixel(i, j, c);
            }
        bench::keep(canvas->bits()[1000]);
    });
}

void compareRedraw() {
    editor::EditorWindow& editor = openEditorAt("256", "220");
    gfx::Bitmap& picture = editor.picturePanel().bitmap();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, gfx::rgb(x, y, (x * 7 + y * 3) & 0xFF));
    QWidget* undo = editor.undoButton().widget();
    PaintCounter paints(editor.canvas().widget(), false);
    const bench::Timed redraw = bench::whole([&] {
        QTest::mouseClick(undo, Qt::LeftButton);
        waitForPaint(paints, "the redraw was never painted");
    });
    const bench::Timed loop = directRedraw();
    bench::compare("full redraw 256x220 with its repaint", "editor", redraw, "direct loop", loop,
                   31, 3.0);
    const auto shortcut = editor.imageRedraw().shortcut();
    editor.imageRedraw().setShortcut(nullptr);
    bench::compare("full redraw 256x220 with its repaint", "cell by cell through the links", redraw,
                   "direct loop", loop, 15);
    editor.imageRedraw().setShortcut(shortcut);
}

void sendMove(QWidget* w, QPoint pos) {
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Moves with the button held over a 32 x 32 picture, alternating between two rows of cells so
// that every move paints a cell and stores its pixel, each with its repaint. The other side asks
// for the whole canvas and picture to be repainted on every move, as every move did before.
void comparePencilMove() {
    editor::EditorWindow& editor = openEditorAt("32", "32");
    QTest::mouseClick(editor.colourPicker().blackSwatch().widget(), Qt::LeftButton, {},
                      QPoint(5, 5));
    QWidget* canvas = editor.canvas().widget();
    QWidget* picture = editor.picturePanel().paintBox().widget();
    const int cw = 515 / 32, ch = 440 / 32;
    std::vector<QPoint> cells;
    for (int c = 0; c < 32; ++c)
        cells.emplace_back(c * cw + cw / 2, (c % 2 ? 20 : 10) * ch + ch / 2);
    sendMove(canvas, cells[0]);
    QTest::mousePress(canvas, Qt::LeftButton, {}, cells[0]);
    PaintCounter paints(canvas, false);
    settle();
    std::size_t next = 0;
    constexpr int kMoves = 16;
    // As well, the status field the way a label with new text asks for it: all of it again,
    // and the bar laid out again; a label is transparent, so the bar and the form beneath it
    // are repainted with it.
    QWidget* field = editor.statusBar().widget()->findChild<QLabel*>();
    enum class Repaint { Changed, WholeCanvas, AsBefore };
    auto moves = [&](Repaint repaint) {
        return [&, repaint] {
            const bool opaqueField =
                field != nullptr && field->testAttribute(Qt::WA_OpaquePaintEvent);
            if (repaint == Repaint::AsBefore && opaqueField)
                field->setAttribute(Qt::WA_OpaquePaintEvent, false);
            QElapsedTimer timer;
            timer.start();
            for (int m = 0; m < kMoves; ++m) {
                sendMove(canvas, cells[next]);
                next = (next + 1) % cells.size();
                if (repaint != Repaint::Changed) {
                    canvas->update();
                    picture->update();
                }
                if (repaint == Repaint::AsBefore && field != nullptr) {
                    field->update();
                    field->updateGeometry();
                }
                waitForPaint(paints, "a move was never painted");
            }
            const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
            if (repaint == Repaint::AsBefore && opaqueField)
                field->setAttribute(Qt::WA_OpaquePaintEvent);
            return seconds / kMoves;
        };
    };
    bench::compare("one pencil move with its repaint", "changed cell", moves(Repaint::Changed),
                   "whole canvas", moves(Repaint::WholeCanvas), 81, 0.25);
    bench::compare("one pencil move with its repaint", "changed cell", moves(Repaint::Changed),
                   "whole canvas and status field", moves(Repaint::AsBefore), 81);
    // What Qt alone costs to repaint what a move changes: the areas each move had painted,
    // asked for again with no move and none of our code before the paint.
    std::vector<std::map<QWidget*, QRegion>> painted(cells.size());
    {
        PaintAreas areas({canvas, picture, field});
        for (std::size_t m = 0; m < cells.size(); ++m) {
            sendMove(canvas, cells[next]);
            waitForPaint(paints, "a move was never painted");
            painted[next] = areas.take();
            next = (next + 1) % cells.size();
        }
    }
    const bench::Timed repaintsAlone = [&] {
        QElapsedTimer timer;
        timer.start();
        for (int m = 0; m < kMoves; ++m) {
            for (const auto& [widget, area] : painted[next])
                widget->update(area);
            next = (next + 1) % cells.size();
            waitForPaint(paints, "a repaint was never painted");
        }
        return static_cast<double>(timer.nsecsElapsed()) * 1e-9 / kMoves;
    };
    bench::compare("one pencil move with its repaint", "changed cell", moves(Repaint::Changed),
                   "the same areas repainted alone", repaintsAlone, 81);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, cells[0]);
    settle();
    const gfx::Bitmap& shown = editor.picturePanel().bitmap();
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (shown.pixel(static_cast<int>(c), c % 2 ? 20 : 10) != gfx::kBlack)
            fail("a move did not store its pixel");
}

constexpr int kJpegSide = 4096;

// A 4096 x 4096 baseline JPEG of smooth gradients, written once into a temporary folder.
class JpegFile {
public:
    JpegFile() {
        folder_ =
            std::filesystem::temp_directory_path() / ("vepron-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        path_ = folder_ / "large.jpg";
        const std::vector<std::uint8_t> bytes =
            hostile::encodeJpeg(kJpegSide, kJpegSide, [](int y, JSAMPLE* row) {
                for (int x = 0; x < kJpegSide; ++x) {
                    row[x * 3] = static_cast<JSAMPLE>(x * 255 / (kJpegSide - 1));
                    row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / (kJpegSide - 1));
                    row[x * 3 + 2] = 128;
                }
            });
        FILE* out = std::fopen(path_.c_str(), "wb");
        if (!out)
            return;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        ok_ = std::fclose(out) == 0 && written;
    }
    ~JpegFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    bool ok_ = false;
};

// libjpeg alone: the file read into memory and every scan line decoded, with the settings the
// load path uses, into its own fastest output.
void libjpegDecode(const JpegFile& file) {
    std::vector<unsigned char> bytes(std::filesystem::file_size(file.path()));
    FILE* in = std::fopen(file.path().c_str(), "rb");
    const std::size_t got = in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
    if (in)
        std::fclose(in);
    if (got != bytes.size())
        fail("could not read the JPEG");
    bench::libjpegToScreen(bytes.data(), bytes.size());
}

// A click on "Загрузка" with the dialog answered by the JPEG's path: reading, decoding, copying
// the top left 32 x 32 pixels into the picture and redrawing the grid.
void compareLoad(const JpegFile& file) {
    if (!file.ok())
        fail("could not write the JPEG");
    editor::EditorWindow& editor = openEditorAt("32", "32");
    const std::string path = file.path().string();
    ui::setFileDialogAnswerer([&path](const ui::FileDialogSettings&) { return path; });
    QWidget* load = editor.loadButton().widget();
    bench::compare("load a 4096x4096 JPEG into 32x32", "editor",
                   bench::whole([&] { QTest::mouseClick(load, Qt::LeftButton); }), "libjpeg alone",
                   bench::whole([&] { libjpegDecode(file); }), 11);
    ui::setFileDialogAnswerer(nullptr);
    settle();
    // The file's top left corner is dark blue; a picture still white was never loaded.
    const gfx::Color corner = editor.picturePanel().bitmap().pixel(5, 5);
    if (gfx::redOf(corner) > 8 || gfx::greenOf(corner) > 8 || gfx::blueOf(corner) < 112 ||
        gfx::blueOf(corner) > 144)
        fail("the JPEG did not arrive in the picture");
}

// A private X server on a display it picks itself; ended with the run.
class PrivateX {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // It reports every display it finds taken while looking for a free one.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            return false;
        }
        std::string display;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(fds[0]);
        if (display.empty())
            return false;
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    ~PrivateX() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

}  // namespace

// `--only=open`, `redraw`, `move` or `load` runs that comparison alone.
static const char* only = nullptr;
static bool wanted(const char* name) {
    return only == nullptr || std::strcmp(only, name) == 0;
}

int main(int argc, char** argv) {
    PrivateX x;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--xvfb") == 0 && !x.start())
            fail("Xvfb did not start");
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bench::parseArguments(argc, argv);
    qInstallMessageHandler(dropRaiseWarnings);
    {
        ui::Application application(argc, argv);
        std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
        core::setDelivery(false);
        auto window = std::make_unique<app::MainWindow>();
        window->start();
        settle();
        launcher = window.get();

        if (wanted("open"))
            compareOpening();
        if (wanted("redraw"))
            compareRedraw();
        if (wanted("move"))
            comparePencilMove();
        if (wanted("load")) {
            JpegFile jpeg;
            compareLoad(jpeg);
        }
        launcher = nullptr;
        window.reset();
    }
    return 0;
}
