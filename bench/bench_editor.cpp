// The editor as the user drives it, in one process, offscreen: opening it with the launcher's
// button (to the editor's first paint) against showing a bare Qt window with one button; a full
// redraw at the largest resolution, 256 x 220 (an undo click with nothing saved redraws every
// cell); one pencil move event from the canvas to the stored pixel; and loading a 4096 x 4096
// JPEG into a 32 x 32 picture with "Загрузка" against libjpeg decoding the same file alone. The
// editor's figures are also given in frames of a 60 Hz screen, the budget for feeling instant.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "bench/JpegEncode.h"
#include "core/Delivery.h"
#include "gfx/Color.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

app::MainWindow* launcher = nullptr;

// Counts the paint events of every widget of one window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_)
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
        return true;
    }
    void reset() { paints_ = 0; }
    int paints() const { return paints_; }

private:
    QWidget* window_;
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

void BM_ShowBareWindow(benchmark::State& state) {
    QWidget window;
    window.setGeometry(35, 105, 735, 513);
    QPushButton button("Button", &window);
    button.setGeometry(24, 385, 110, 30);
    PaintCounter paints(&window);
    for (auto _ : state) {
        window.hide();
        settle();
        QElapsedTimer timer;
        timer.start();
        window.show();
        if (!paints.waitForPaint()) {
            state.SkipWithError("the bare window was never painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_ShowBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenEditor(benchmark::State& state) {
    editor::EditorWindow& editor = launcher->editorWindow();
    QWidget* button = launcher->editorButton().widget();
    PaintCounter paints(editor.form().widget());
    for (auto _ : state) {
        editor.form().hide();
        settle();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        if (!paints.waitForPaint()) {
            state.SkipWithError("the editor was never painted");
            break;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
}
BENCHMARK(BM_OpenEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

// The click alone: the redraw into the canvas bitmap and the picture, with the repaint only
// scheduled.
void BM_FullRedraw(benchmark::State& state) {
    editor::EditorWindow& editor = openEditorAt("256", "220");
    QWidget* undo = editor.undoButton().widget();
    for (auto _ : state)
        QTest::mouseClick(undo, Qt::LeftButton);
    settle();
    state.counters["cells"] = 256 * 220;
}
BENCHMARK(BM_FullRedraw)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The click and the repaint of the window it causes, as the user sees it.
void BM_FullRedrawPainted(benchmark::State& state) {
    editor::EditorWindow& editor = openEditorAt("256", "220");
    QWidget* undo = editor.undoButton().widget();
    PaintCounter paints(editor.form().widget());
    for (auto _ : state) {
        QTest::mouseClick(undo, Qt::LeftButton);
        if (!paints.waitForPaint()) {
            state.SkipWithError("the redraw was never painted");
            break;
        }
    }
}
BENCHMARK(BM_FullRedrawPainted)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void sendMove(QWidget* w, QPoint pos) {
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// One move event with the button held, over a 32 x 32 picture, alternating between two rows of
// cells so that every event paints a cell and stores its pixel.
void BM_PencilMove(benchmark::State& state) {
    editor::EditorWindow& editor = openEditorAt("32", "32");
    QTest::mouseClick(editor.colourPicker().blackSwatch().widget(), Qt::LeftButton, {},
                      QPoint(5, 5));
    QWidget* canvas = editor.canvas().widget();
    const int cw = 515 / 32, ch = 440 / 32;
    std::vector<QPoint> cells;
    for (int c = 0; c < 32; ++c)
        cells.emplace_back(c * cw + cw / 2, (c % 2 ? 20 : 10) * ch + ch / 2);
    sendMove(canvas, cells[0]);
    QTest::mousePress(canvas, Qt::LeftButton, {}, cells[0]);
    std::size_t i = 0;
    for (auto _ : state) {
        sendMove(canvas, cells[i]);
        i = (i + 1) % cells.size();
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, cells[0]);
    settle();
    const gfx::Bitmap& picture = editor.picturePanel().bitmap();
    const auto visited = std::min<std::size_t>(cells.size(), state.iterations());
    for (std::size_t c = 0; c < visited; ++c)
        if (picture.pixel(static_cast<int>(c), c % 2 ? 20 : 10) != gfx::kBlack) {
            state.SkipWithError("a move did not store its pixel");
            break;
        }
}
BENCHMARK(BM_PencilMove)->Unit(benchmark::kMicrosecond);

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
            bench::encodeJpeg(kJpegSide, kJpegSide, [](int y, JSAMPLE* row) {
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

JpegFile* jpegFile = nullptr;

// libjpeg alone: the file read into memory and every scan line decoded, with the settings the
// load path uses.
void BM_LibjpegDecode(benchmark::State& state) {
    if (!jpegFile->ok()) {
        state.SkipWithError("could not write the JPEG");
        return;
    }
    std::vector<unsigned char> bytes(std::filesystem::file_size(jpegFile->path()));
    for (auto _ : state) {
        FILE* in = std::fopen(jpegFile->path().c_str(), "rb");
        const std::size_t got = in ? std::fread(bytes.data(), 1, bytes.size(), in) : 0;
        if (in)
            std::fclose(in);
        if (got != bytes.size()) {
            state.SkipWithError("could not read the JPEG");
            break;
        }
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.do_block_smoothing = TRUE;
        jpeg_start_decompress(&cinfo);
        std::vector<JSAMPLE> picture(std::size_t(cinfo.output_width) * cinfo.output_height *
                                     cinfo.output_components);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[] = {picture.data() + std::size_t(cinfo.output_scanline) *
                                                    cinfo.output_width * cinfo.output_components};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

// A click on "Загрузка" with the dialog answered by the JPEG's path: reading, decoding, copying
// the top left 32 x 32 pixels into the picture and redrawing the grid.
void BM_LoadJpeg(benchmark::State& state) {
    if (!jpegFile->ok()) {
        state.SkipWithError("could not write the JPEG");
        return;
    }
    editor::EditorWindow& editor = openEditorAt("32", "32");
    const std::string path = jpegFile->path().string();
    ui::setFileDialogAnswerer([&path](const ui::FileDialogSettings&) { return path; });
    QWidget* load = editor.loadButton().widget();
    for (auto _ : state)
        QTest::mouseClick(load, Qt::LeftButton);
    ui::setFileDialogAnswerer(nullptr);
    settle();
    // The file's top left corner is dark blue; a picture still white was never loaded.
    const gfx::Color corner = editor.picturePanel().bitmap().pixel(5, 5);
    if (gfx::redOf(corner) > 8 || gfx::greenOf(corner) > 8 || gfx::blueOf(corner) < 112 ||
        gfx::blueOf(corner) > 144)
        state.SkipWithError("the JPEG did not arrive in the picture");
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                const std::string name = r.benchmark_name();
                // In milliseconds, whatever unit the table shows.
                ms_[name.substr(0, name.find('/'))] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
            }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double bare = find("BM_ShowBareWindow"), open = find("BM_OpenEditor");
        if (bare > 0 && open > 0)
            std::printf("open editor %.2f ms, bare window shown %.2f ms, ratio %.2f\n", open, bare,
                        open / bare);
        const double decode = find("BM_LibjpegDecode"), load = find("BM_LoadJpeg");
        if (decode > 0 && load > 0)
            std::printf("load 4096 x 4096 JPEG %.1f ms, libjpeg decode alone %.1f ms, ratio %.2f\n",
                        load, decode, load / decode);
        for (const char* name : {"BM_OpenEditor", "BM_FullRedraw", "BM_FullRedrawPainted",
                                 "BM_PencilMove", "BM_LoadJpeg"}) {
            const double ms = find(name);
            if (ms > 0)
                std::printf("%s %.4g ms = %.3g frames at 60 Hz\n", name, ms, ms / kFrameMs);
        }
    }

private:
    double find(const std::string& name) const {
        const auto it = ms_.find(name);
        return it == ms_.end() ? 0 : it->second;
    }
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qInstallMessageHandler(dropRaiseWarnings);
    ui::Application application(argc, argv);
    core::setDelivery(false);
    auto window = std::make_unique<app::MainWindow>();
    window->start();
    settle();
    launcher = window.get();

    JpegFile jpeg;
    jpegFile = &jpeg;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    jpegFile = nullptr;
    launcher = nullptr;
    window.reset();
    return 0;
}
