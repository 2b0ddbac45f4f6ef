// A full redraw of the largest picture (256 x 220, cells 2 x 2 on the 515 x 440 canvas) through
// the modules as the editor wires them, against a plain loop that draws the same squares and
// stores the same pixels. The redraw has to feel instant, and the links should cost little
// next to the drawing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "canvas/CellLocator.h"
#include "canvas/CellPainter.h"
#include "canvas/CellSize.h"
#include "canvas/ImageRedraw.h"
#include "canvas/PixelStore.h"
#include "core/Delivery.h"
#include "core/Nodes.h"
#include "core/Rules.h"
#include "gfx/Bitmap.h"

namespace {

using core::Value;

constexpr int kColumns = 256;
constexpr int kRows = 220;

// The mask keeps the third component within a byte: at x = 255, y = 219 the sum is 1785 + 657 =
// 2442, which becomes 138. The first two need no mask only because x stays below 256 and y below
// 220.
gfx::Color patternAt(int x, int y) {
    return gfx::rgb(x, y, (x * 7 + y * 3) & 0xFF);
}

gfx::Bitmap patternPicture() {
    gfx::Bitmap picture(kColumns, kRows);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            picture.setPixel(x, y, patternAt(x, y));
    return picture;
}

// The part of the editor a redraw runs through. The canvas refresh and the picture panel's
// refresh only count, as the real ones only schedule a repaint.
struct RedrawRig {
    // Wires the modules into the loop that one redraw drives: the redraw sets column and row on
    // the locator and the current colour here, then fires the painter, whose painted event leads
    // to the pixel store. Many of the links capture this or a member's address, so a rig must stay
    // where it was constructed and not be copied or moved.
    RedrawRig() {
        const auto cellWidth = core::source(cellSize, &canvas::CellSize::cellWidth);
        const auto cellHeight = core::source(cellSize, &canvas::CellSize::cellHeight);
        const auto currentColour = [this] { return colour; };
        cellSize.canvasWidth.connect([this] { return Value::integer(canvasBitmap.width()); });
        cellSize.canvasHeight.connect([this] { return Value::integer(canvasBitmap.height()); });
        cellSize.columns.connect([] { return Value::integer(kColumns); });
        cellSize.rows.connect([] { return Value::integer(kRows); });
        Value click;
        // Runs once the four sources above are connected, since the size is worked out from them.
        // No later step here computes it again, so a change of canvas or grid size would need
        // another call.
        cellSize.compute(click);

        // The mouse stays at a constant 0, as the redraw positions the locator through setColumn
        // and setRow instead.
        locator.mouseX.connect([] { return Value::integer(0); });
        locator.mouseY.connect([] { return Value::integer(0); });
        locator.cellHeight.connect(cellHeight);
        locator.cellWidth.connect(cellWidth);

        // Outputs 2 and 5 feed both the painter and the pixel store, so the square drawn and the
        // pixel stored belong to the same cell.
        const core::Ports& loc = locator.ports();
        painter.target.connect([this] { return Value::bitmap(&canvasBitmap); });
        painter.fillColour.connect(currentColour);
        painter.column.connect(loc.dataOutput(2));
        painter.cellWidth.connect(loc.dataOutput(0));
        painter.row.connect(loc.dataOutput(5));
        painter.cellHeight.connect(cellHeight);
        painter.boxWidth.connect(cellWidth);
        painter.boxHeight.connect(cellHeight);
        painter.painted.connect(core::bind(pixels, &canvas::PixelStore::store));

        pixels.picture.connect([this] { return Value::bitmap(&picture); });
        pixels.column.connect(loc.dataOutput(2));
        pixels.row.connect(loc.dataOutput(5));
        pixels.colour.connect(currentColour);
        pixels.stored.connect(pixelStoredSteps.input());
        pixelStoredSteps.output(1).connect([this](Value&) { ++canvasRefreshes; });
        pixelStoredSteps.output(2).connect([this](Value&) { ++panelRefreshes; });

        // This is the only writer of the shared colour. The painter, the pixel store and the
        // redraw itself read it back through currentColour.
        redraw.colourChange.connect([this](Value& v) { colour = v; });
        redraw.paintCell.connect(core::bind(painter, &canvas::CellPainter::paint));
        redraw.setColumn.connect(core::bind(locator, &canvas::CellLocator::setColumn));
        redraw.setRow.connect(core::bind(locator, &canvas::CellLocator::setRow));
        redraw.columns.connect([] { return Value::integer(kColumns); });
        redraw.rows.connect([] { return Value::integer(kRows); });
        // The redraw reads from the same bitmap that the pixel store writes to.
        redraw.picture.connect([this] { return Value::bitmap(&picture); });
        redraw.currentColour.connect(currentColour);
    }

    void run() {
        Value any;
        redraw.redraw(any);
    }

    // Declared first because members are constructed in this order and destroyed in reverse: the
    // scope is already in place when the constructor body calls compute, and it outlasts the
    // modules.
    core::DeliveryScope delivery{true};
    gfx::Bitmap canvasBitmap{515, 440};
    gfx::Bitmap picture = patternPicture();
    Value colour;
    long canvasRefreshes = 0;
    long panelRefreshes = 0;

    canvas::CellSize cellSize;
    canvas::CellLocator locator;
    canvas::CellPainter painter;
    canvas::PixelStore pixels;
    core::FanOut pixelStoredSteps{2};
    canvas::ImageRedraw redraw;
};

void BM_WiredRedraw(benchmark::State& state) {
    // Built outside the timed loop, so wiring and filling the picture are not measured. Each call
    // gets a new rig, so its counters start at zero along with the iterations.
    RedrawRig rig;
    for (auto _ : state) {
        rig.run();
        benchmark::DoNotOptimize(rig.canvasBitmap.bits());
    }
    state.counters["cells"] = kColumns * kRows;
    // The count adds up over all iterations, so dividing gives the refreshes of one redraw. The
    // casts keep the fraction.
    state.counters["refreshes/run"] =
        static_cast<double>(rig.canvasRefreshes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WiredRedraw)->Unit(benchmark::kMillisecond);

// The same squares and pixels with no links: what the drawing alone costs.
void BM_DirectRedraw(benchmark::State& state) {
    gfx::Bitmap canvasBitmap(515, 440);
    gfx::Bitmap picture = patternPicture();
    // Integer division gives 515 / 256 = 2 and 440 / 220 = 2. The literals must match the rig's
    // canvas size, or the two benchmarks would draw different squares.
    const int cw = 515 / kColumns, ch = 440 / kRows;
    for (auto _ : state) {
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                const gfx::Color c = picture.pixel(i, j);
                canvasBitmap.setPen(j, 1);
                canvasBitmap.setBrush(c);
                // The extra 1 makes neighbours share an edge: column 1 spans 2 to 5 while column 2
                // starts at 4.
                canvasBitmap.rectangle(i * cw, j * ch, i * cw + cw + 1, j * ch + ch + 1);
                // Writes back the colour just read, so the picture is unchanged and every
                // iteration does the same work.
                picture.setPixel(i, j, c);
            }
        benchmark::DoNotOptimize(canvasBitmap.bits());
    }
}
BENCHMARK(BM_DirectRedraw)->Unit(benchmark::kMillisecond);

// What one link costs: the wired redraw does 16 data reads and 8 event firings per cell.
void BM_DataLinkRead(benchmark::State& state) {
    core::DeliveryScope delivery(true);
    const Value cell = Value::real(16);
    // The link's closure holds a reference to cell, which therefore has to be declared before it
    // and outlive it.
    core::DataLink link([&cell] { return cell; });
    Value none;
    for (auto _ : state)
        benchmark::DoNotOptimize(core::readReal(link, 0, none));
}
BENCHMARK(BM_DataLinkRead);

void BM_EventLinkFire(benchmark::State& state) {
    core::DeliveryScope delivery(true);
    int received = 0;
    core::EventLink link([&received](Value&) { ++received; });
    for (auto _ : state)
        link.fire(Value::integer(3));
    // Using the total after the loop keeps the compiler from dropping the increments.
    benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_EventLinkFire);

// Prints the usual table, then how many times slower the wired redraw is.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the time of each plain run under its full name and skips aggregate rows such as means.
    // With repetitions, the last one overwrites those before it.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                realTime_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // The names must match exactly. An option that extends a benchmark's name, such as
        // MinTime, would make the lookup miss and the ratio line disappear. The times are in each
        // benchmark's own unit, so the "ms" printed below relies on both being registered in
        // milliseconds.
        const auto wired = realTime_.find("BM_WiredRedraw");
        const auto direct = realTime_.find("BM_DirectRedraw");
        // Either benchmark may be absent when a filter is given on the command line, and a zero
        // time must not become the divisor.
        if (wired != realTime_.end() && direct != realTime_.end() && direct->second > 0)
            std::printf("wired redraw %.2f ms, direct loop %.2f ms, ratio %.2f\n", wired->second,
                        direct->second, wired->second / direct->second);
    }

private:
    std::map<std::string, double> realTime_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistake and ends
    // the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
