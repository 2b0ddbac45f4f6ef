// The canvas painted for a screen scaled by `--scale=F` (the suite runs it at 1.5 and at 2): at
// a whole scale every canvas pixel is a square of whole screen pixels; at a fractional one every
// grid line is equally wide and every cell within one screen pixel of the others, and each
// screen pixel shows a canvas pixel from where it lies.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "tests/editor/EditorFixture.h"
#include "ui/Application.h"

namespace {

class Scale : public EditorTest {
protected:
    // The canvas as it paints itself for the screen, in screen pixels.
    QImage shownCanvas() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return canvasWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static gfx::Color colourAt(const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return gfx::rgb(qRed(p), qGreen(p), qBlue(p));
    }
    // Lengths of the runs of `colour` along a screen row (or column).
    static std::vector<int> runs(const QImage& image, bool row, int at, gfx::Color colour) {
        std::vector<int> out;
        const int n = row ? image.width() : image.height();
        int run = 0;
        for (int i = 0; i < n; ++i) {
            const bool hit = colourAt(image, row ? i : at, row ? at : i) == colour;
            if (hit)
                ++run;
            if ((!hit || i == n - 1) && run > 0) {
                out.push_back(run);
                run = 0;
            }
        }
        return out;
    }
};

TEST_F(Scale, GridStaysEvenAtAnyScaleAndExactAtWholeOnes) {
    const qreal ratio = editor_.form().widget()->devicePixelRatioF();
    ASSERT_GT(ratio, 1.0) << "run with QT_SCALE_FACTOR above 1";
    // A few black cells, so that squares and their outlines are on the canvas too.
    for (const auto& [c, r] : {std::pair{3, 2}, {4, 2}, {10, 20}, {31, 31}}) {
        moveToCell(c, r);
        press();
        release();
    }
    const QImage shown = shownCanvas();
    const gfx::Bitmap& canvas = canvasBitmap();

    if (ratio == std::floor(ratio)) {
        const int k = static_cast<int>(ratio);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(colourAt(shown, x, y), canvas.pixel(x / k, y / k))
                    << "screen pixel " << x << ", " << y;
        return;
    }

    // Each screen pixel shows the canvas pixel it falls in or a neighbour of it.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int cx = static_cast<int>(x / ratio), cy = static_cast<int>(y / ratio);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = canvas.pixel(cx + dx, cy + dy) == colourAt(shown, x, y);
            ASSERT_TRUE(near) << "screen pixel " << x << ", " << y;
        }
    }
    // Across white cells, every grid line is floor(ratio) screen pixels wide and every cell's
    // inside within one pixel of the others; the same down a column.
    const int line = static_cast<int>(std::floor(ratio));
    const gfx::Color grid = gridColour();
    for (const bool row : {true, false}) {
        // Through the insides of row 5 (y 65..77) or of column 20 (x 320..335).
        const int at = static_cast<int>((row ? 5 * 13 + 6 : 20 * 16 + 8) * ratio);
        const std::vector<int> lines = runs(shown, row, at, grid);
        ASSERT_GE(lines.size(), 30u);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i], line) << (row ? "row" : "column") << " line " << i;
        std::vector<int> insides = runs(shown, row, at, gfx::kWhite);
        insides.pop_back();  // the strip beyond the last whole cell
        const auto [lo, hi] = std::minmax_element(insides.begin(), insides.end());
        EXPECT_LE(*hi - *lo, 1) << (row ? "row" : "column");
    }
}

}  // namespace

// The scale is Qt's, set before the application starts.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            qputenv("QT_SCALE_FACTOR", QByteArray(argv[i] + 8));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    ui::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
