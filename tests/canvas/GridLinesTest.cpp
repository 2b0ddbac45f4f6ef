/*
 * Runs the vertical and horizontal grid line modules on a bitmap and checks the same run twice, by
 * the pixels left behind and by the positions sent through LineDrawn. A test sets up Values for
 * limit, length and step, wires them to a fresh module, fires its event input and then reads the
 * canvas and the log. The two results can differ in number, because the loop also reports the
 * position that ends it, even where that lies outside the bitmap.
 */
#include <limits>

#include "Fakes.h"
#include "canvas/GridLines.h"

namespace canvas::fakes {
namespace {

using core::Value;

class GridLinesTest : public CanvasTest {
protected:
    // The sources keep references to these Values, so the caller's variables must outlive the
    // draw. For vertical lines the limit is the canvas width and the length its height; horizontal
    // lines take them the other way round.
    void wire(GridLines& lines, Value& limit, Value& length, Value& step) {
        lines.target.connect(pictureOf(canvas));
        lines.limit.connect(valueOf(limit));
        lines.length.connect(valueOf(length));
        lines.step.connect(valueOf(step));
        lines.lineDrawn.connect(log.input("LineDrawn"));
    }
    // The 42 is an arbitrary payload. The expected positions start at 0, so a 42 in the log would
    // mean the trigger's value had leaked through.
    void draw(GridLines& lines) {
        Value any = Value::integer(42);
        lines.ports().fireEventInput(0, any);
    }
    std::vector<Value> positions() const {
        std::vector<Value> p;
        for (const auto& e : log.entries)
            p.push_back(e.value);
        return p;
    }

    gfx::Bitmap canvas{515, 440};
    Value width = Value::integer(515), height = Value::integer(440);
    EventLog log;
    // Read after the base constructor has reset the system colours, and fixed from then on. A test
    // that changes colour 23 must compare with its own value.
    const gfx::Color grid = gfx::sysColorValue(23);
};

TEST_F(GridLinesTest, DefaultVerticalLinesSpanTheCanvasEvery16Pixels) {
    Value step = Value::real(16);
    VerticalGridLines lines;
    wire(lines, width, height, step);
    draw(lines);

    for (int x = 0; x < 515; ++x)
        for (int y : {0, 200, 439})
            EXPECT_EQ(canvas.pixel(x, y), x % 16 == 0 && x <= 512 ? grid : gfx::kWhite) << x;
    // Lines at 0, 16, ... 512 make 33 columns of 440 pixels.
    EXPECT_EQ(countNot(canvas, gfx::kWhite), 33 * 440);

    // Up to and including the first position not below the limit, which lies outside.
    std::vector<Value> expected{Value::integer(0)};
    // 512 is still below 515, so the loop goes on to 528 and reports it: 34 events for 33 visible
    // lines.
    for (int p = 16; p <= 528; p += 16)
        expected.push_back(Value::real(p));
    EXPECT_EQ(positions(), expected);
}

// The last visible line is 33 * 13 = 429. The next position, 442, is not below 440, so it is
// reported as the 35th event but leaves no pixels.
TEST_F(GridLinesTest, DefaultHorizontalLinesSpanTheCanvasEvery13Pixels) {
    Value step = Value::real(13);
    HorizontalGridLines lines;
    wire(lines, height, width, step);
    draw(lines);

    for (int y = 0; y < 440; ++y)
        for (int x : {0, 300, 514})
            EXPECT_EQ(canvas.pixel(x, y), y % 13 == 0 && y <= 429 ? grid : gfx::kWhite) << y;
    EXPECT_EQ(countNot(canvas, gfx::kWhite), 34 * 515);
    EXPECT_EQ(log.entries.size(), 35u);
    EXPECT_EQ(positions().back(), Value::real(442));
}

TEST_F(GridLinesTest, LimitIsComparedInThePositionsKind) {
    struct Case {
        Value limit, step;
        std::vector<int> lines;
    };
    // In the last row the positions are 0, 2.5, 5, 7.5 and 10. As 7.5 is below 8 the loop takes
    // one more step, and rounding to even puts 2.5 on column 2 and 7.5 on column 8.
    const Case cases[] = {
        // While the position is the Integer 0, a limit of 0.5 rounds to 0: one line only.
        {Value::real(0.5), Value::real(16), {0}},
        // Once it is a Real, 16 < 16.4 goes on to 32.
        {Value::real(16.4), Value::real(16), {0, 16, 32}},
        {Value::integer(0), Value::real(16), {0}},
        {Value::integer(-5), Value::real(16), {0}},
        // Real positions are drawn rounded half to even.
        {Value::integer(8), Value::real(2.5), {0, 2, 5, 8, 10}},
    };
    for (const Case& c : cases) {
        Value limit = c.limit, step = c.step;
        VerticalGridLines lines;
        wire(lines, limit, height, step);
        // The cases share one canvas and one log, so what an earlier case left would be counted
        // again.
        canvas.clear();
        log.entries.clear();
        draw(lines);
        std::vector<int> drawn;
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, 0) == grid)
                drawn.push_back(x);
        EXPECT_EQ(drawn, c.lines) << c.limit.toText();
        EXPECT_EQ(log.entries.size(), c.lines.size());
    }
}

TEST_F(GridLinesTest, LimitThatIsAMultipleOfTheStepLeavesTheLastBorderOutside) {
    // Assigning to the member keeps its address, which is what the picture source hands out.
    canvas = gfx::Bitmap(512, 100);
    Value limit = Value::integer(512), length = Value::integer(100), step = Value::real(16);
    VerticalGridLines lines;
    wire(lines, limit, length, step);
    draw(lines);
    EXPECT_EQ(canvas.pixel(496, 50), grid);
    EXPECT_EQ(canvas.pixel(511, 50), gfx::kWhite);
    EXPECT_EQ(positions().back(), Value::real(512));
}

// A step that does not move the position forward would never reach the limit, so such a step must
// end the run before the first line, the one at 0 included.
TEST_F(GridLinesTest, StepOfZeroOrLessDrawsAndFiresNothing) {
    for (const Value& s : {Value::real(0), Value::real(-16), Value(),
                           Value::real(std::numeric_limits<double>::quiet_NaN())}) {
        Value step = s;
        VerticalGridLines lines;
        wire(lines, width, height, step);
        draw(lines);
        EXPECT_EQ(countNot(canvas, gfx::kWhite), 0);
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_F(GridLinesTest, MissingOrEmptyTargetStillRunsTheLoop) {
    gfx::Bitmap empty;
    Value step = Value::real(16);
    for (bool connected : {false, true}) {
        VerticalGridLines lines;
        wire(lines, width, height, step);
        // Connecting again takes the place of the canvas that wire() set; the untouched canvas at
        // the end confirms it.
        if (connected)
            lines.target.connect(pictureOf(empty));
        else
            lines.target.disconnect();
        log.entries.clear();
        draw(lines);
        EXPECT_EQ(log.entries.size(), 34u);
    }
    EXPECT_EQ(countNot(canvas, gfx::kWhite), 0);
}

TEST_F(GridLinesTest, PenColourIsTheTooltipTextColourWhenDrawn) {
    const gfx::Color red = gfx::rgb(255, 0, 0);
    // Set before the draw, since the pen colour is looked up at that moment. The base destructor
    // puts the default back for the next test.
    gfx::setSysColorValue(23, red);
    Value step = Value::real(13);
    HorizontalGridLines lines;
    wire(lines, height, width, step);
    draw(lines);
    EXPECT_EQ(canvas.pixel(7, 13), red);
}

}  // namespace
}  // namespace canvas::fakes
