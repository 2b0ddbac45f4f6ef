// The editor as the user drives it, in one process, offscreen: opening it with the launcher's
// button (to the editor's first paint) against showing a bare Qt window with one button; a full
// redraw at the largest resolution, 256 x 220 (an undo click with nothing saved redraws every
// cell); and one pencil move event from the canvas to the stored pixel. The editor's figures are
// also given in frames of a 60 Hz screen, the budget for feeling instant.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "core/Delivery.h"
#include "gfx/Color.h"
#include "ui/Application.h"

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
        for (const char* name :
             {"BM_OpenEditor", "BM_FullRedraw", "BM_FullRedrawPainted", "BM_PencilMove"}) {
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

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    launcher = nullptr;
    window.reset();
    return 0;
}
