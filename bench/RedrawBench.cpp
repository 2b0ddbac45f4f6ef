// A full redraw of the largest picture (256 x 220, cells 2 x 2 on the 515 x 440 canvas) through
// the modules as the editor wires them, cell by cell through the links and as the editor
// paints it (every cell but the last directly), against a plain loop that draws the same
// squares and stores the same pixels; then what one link costs.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Ratios.h"
#include "canvas/CellLocator.h"
#include "canvas/CellPainter.h"
#include "canvas/CellSize.h"
#include "canvas/DirectCells.h"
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
    RedrawRig() {
        const auto cellWidth = core::source(cellSize, &canvas::CellSize::cellWidth);
        const auto cellHeight = core::source(cellSize, &canvas::CellSize::cellHeight);
        const auto currentColour = [this] { return colour; };
        cellSize.canvasWidth.connect([this] { return Value::integer(canvasBitmap.width()); });
        cellSize.canvasHeight.connect([this] { return Value::integer(canvasBitmap.height()); });
        cellSize.columns.connect([] { return Value::integer(kColumns); });
        cellSize.rows.connect([] { return Value::integer(kRows); });
        Value click;
        cellSize.compute(click);

        locator.mouseX.connect([] { return Value::integer(0); });
        locator.mouseY.connect([] { return Value::integer(0); });
        locator.cellHeight.connect(cellHeight);
        locator.cellWidth.connect(cellWidth);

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

        redraw.colourChange.connect([this](Value& v) { colour = v; });
        redraw.paintCell.connect(core::bind(painter, &canvas::CellPainter::paint));
        redraw.setColumn.connect(core::bind(locator, &canvas::CellLocator::setColumn));
        redraw.setRow.connect(core::bind(locator, &canvas::CellLocator::setRow));
        redraw.columns.connect([] { return Value::integer(kColumns); });
        redraw.rows.connect([] { return Value::integer(kRows); });
        redraw.picture.connect([this] { return Value::bitmap(&picture); });
        redraw.currentColour.connect(currentColour);
    }

    // The editor paints the cells directly; `direct` false leaves every cell to the links.
    void paintDirectly(bool direct) {
        if (!direct) {
            redraw.setShortcut(nullptr);
            return;
        }
        redraw.setShortcut([this](std::int32_t c, std::int32_t r, gfx::Color& last) {
            return canvas::paintCellsDirectly(&canvasBitmap, &picture, cellSize.cellWidth(),
                                              cellSize.cellHeight(), c, r, last);
        });
    }

    void run() {
        Value any;
        redraw.redraw(any);
    }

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

// The same squares and pixels with no links: what the drawing alone costs.
void directRedraw(gfx::Bitmap& canvasBitmap, gfx::Bitmap& picture) {
    const int cw = 515 / kColumns, ch = 440 / kRows;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            const gfx::Color c = picture.pixel(i, j);
            canvasBitmap.setPen(j, 1);
            canvasBitmap.setBrush(c);
            canvasBitmap.rectangle(i * cw, j * ch, i * cw + cw + 1, j * ch + ch + 1);
            picture.setPixel(i, j, c);
        }
    benchmark::DoNotOptimize(canvasBitmap.bits());
}

// What one link costs: the wired redraw does 16 data reads and 8 event firings per cell.
void BM_DataLinkRead(benchmark::State& state) {
    core::DeliveryScope delivery(true);
    const Value cell = Value::real(16);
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
    benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_EventLinkFire);

}  // namespace

int main(int argc, char** argv) {
    bench::parseArguments(argc, argv);
    RedrawRig linked, direct;
    linked.paintDirectly(false);
    direct.paintDirectly(true);
    gfx::Bitmap canvasBitmap(515, 440);
    gfx::Bitmap picture = patternPicture();
    const bench::Timed loop = bench::whole([&] { directRedraw(canvasBitmap, picture); });
    bench::compare("redraw 256x220, modules alone", "cell by cell through the links",
                   bench::whole([&] { linked.run(); }), "direct loop", loop, 31);
    bench::compare("redraw 256x220, modules alone", "as the editor paints",
                   bench::whole([&] { direct.run(); }), "direct loop", loop, 31, 3.0);
    if (!(linked.canvasBitmap == direct.canvasBitmap && linked.picture == direct.picture)) {
        std::fprintf(stderr, "the two redraws left different pictures\n");
        return 1;
    }
    std::printf("\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
