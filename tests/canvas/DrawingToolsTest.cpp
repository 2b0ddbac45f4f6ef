/*
 * Checks how strokes on the canvas are handled by the current tool, and how a held button repeats
 * strokes. With the pencil a stroke is passed on through PaintCell; with the line tool the first
 * stroke records a start and the second draws into the picture. Finishing a line fires LampToggle,
 * BeforeLine and PictureChanged in that order, which lets a listener save the picture before it
 * changes. The latch turns presses, moves and releases into the repeated signal. The logs record
 * events in firing order, so most checks are about sequence as well as content.
 */
#include "Fakes.h"
#include "canvas/DrawingTools.h"
#include "canvas/PressLatch.h"
#include "core/Point.h"

namespace canvas::fakes {
namespace {

using core::Value;

class DrawingToolsTest : public CanvasTest {
protected:
    DrawingToolsTest() {
        tools.picture.connect(pictureOf(picture));
        tools.point.connect(valueOf(point));
        tools.lineColour.connect(valueOf(colour));
        tools.toolGlyph.connect(log.input("ToolGlyph"));
        tools.paintCell.connect(log.input("PaintCell"));
        tools.pictureChanged.connect(log.input("PictureChanged"));
        // Copies the picture at the moment the event arrives, so a test can prove that drawing has
        // not begun yet. It must also add the log entry itself, since it replaces the usual
        // logging link.
        tools.beforeLine.connect([this](Value& v) {
            pictureBeforeLine = picture;
            log.entries.push_back({"BeforeLine", v});
        });
        tools.lampToggle.connect(log.input("LampToggle"));
    }
    void at(int column, int row) { point = Value::integer(core::packPoint(column, row)); }
    void stroke() {
        Value v = Value::integer(1);
        tools.ports().fireEventInput(1, v);
    }
    void toggle() {
        Value button = Value::integer(2);
        tools.ports().fireEventInput(0, button);
    }
    // The pixels that differ from white, in row-major order.
    std::vector<std::pair<int, int>> drawn() const {
        // Rows are the outer loop, so a line drawn upwards is still listed from its topmost pixel.
        std::vector<std::pair<int, int>> p;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != gfx::kWhite)
                    p.emplace_back(x, y);
        return p;
    }
    using Ports = std::vector<std::string>;

    // The toggle events hand out the addresses of these two bitmaps, so they are declared ahead of
    // the tools and outlive them.
    gfx::Bitmap pencilGlyph{32, 32, gfx::rgb(255, 255, 0)};
    gfx::Bitmap lineGlyph{32, 32, gfx::rgb(0, 255, 255)};
    gfx::Bitmap picture{8, 8};
    gfx::Bitmap pictureBeforeLine;
    Value point;
    Value colour = Value::integer(gfx::rgb(200, 0, 0));
    EventLog log;
    DrawingTools tools{pencilGlyph, lineGlyph};
};

TEST_F(DrawingToolsTest, PencilPassesTheStrokeOn) {
    EXPECT_EQ(tools.ports().readDataOutput(0), Value::integer(0));
    Value v = Value::text("stroke");
    tools.stroke(v);
    Value move = Value::integer(1);
    tools.ports().fireEventInput(2, move);  // mouse moves are accepted and ignored
    ASSERT_EQ(log.ports(), Ports{"PaintCell"});
    EXPECT_EQ(log.entries[0].value, Value::text("stroke"));
    EXPECT_TRUE(drawn().empty());
}

TEST_F(DrawingToolsTest, ToggleShowsTheNewToolsGlyph) {
    toggle();
    EXPECT_EQ(tools.tool(), Value::integer(1));
    toggle();
    EXPECT_EQ(tools.tool(), Value::integer(0));
    ASSERT_EQ(log.ports(), (Ports{"ToolGlyph", "ToolGlyph"}));
    EXPECT_EQ(log.entries[0].value.toPicture(), &lineGlyph);
    EXPECT_EQ(log.entries[1].value.toPicture(), &pencilGlyph);
}

TEST_F(DrawingToolsTest, LineTakesAStartThenDrawsWithoutItsEndPixel) {
    // The toggle logs its own ToolGlyph event, which is cleared so that only the strokes are
    // counted.
    toggle();
    log.entries.clear();
    at(0, 0);
    stroke();
    EXPECT_EQ(log.ports(), Ports{"LampToggle"});
    EXPECT_TRUE(tools.linePending());
    at(3, 0);
    stroke();
    EXPECT_EQ(log.ports(), (Ports{"LampToggle", "LampToggle", "BeforeLine", "PictureChanged"}));
    EXPECT_FALSE(tools.linePending());
    // The end point is left out: from (0, 0) to (3, 0) the pixels are x = 0, 1 and 2. A following
    // line that starts at (3, 0) would draw that pixel itself.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(picture.pixel(1, 0), gfx::rgb(200, 0, 0));
    EXPECT_EQ(pictureBeforeLine, gfx::Bitmap(8, 8)) << "saved before the picture changes";
    for (const auto& e : log.entries)
        EXPECT_EQ(e.value, Value::integer(1)) << e.port;
}

TEST_F(DrawingToolsTest, LineEdgeCases) {
    struct Case {
        const char* what;
        Value start, end;
        std::vector<std::pair<int, int>> pixels;
    };
    // A line ending where it starts draws nothing, yet still saves and redraws. The clipped line
    // runs from x = -2 up to 19 and keeps the eight pixels inside the picture. Upwards from (7, 2)
    // to (7, 0) draws rows 2 and 1, because the end is left out in that direction too.
    const Case cases[] = {
        {"same cell",
         Value::integer(core::packPoint(4, 4)),
         Value::integer(core::packPoint(4, 4)),
         {}},
        {"NULL start is (0, 0)", Value(), Value::integer(core::packPoint(2, 0)), {{0, 0}, {1, 0}}},
        {"clipped",
         Value::integer(core::packPoint(-2, 1)),
         Value::integer(core::packPoint(20, 1)),
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"upwards",
         Value::integer(core::packPoint(7, 2)),
         Value::integer(core::packPoint(7, 0)),
         {{7, 1}, {7, 2}}},
    };
    // One toggle is enough for all cases: two strokes complete a line, so the next case begins
    // again with a start.
    toggle();
    for (const Case& c : cases) {
        picture.clear();
        log.entries.clear();
        point = c.start;
        stroke();
        point = c.end;
        stroke();
        EXPECT_EQ(drawn(), c.pixels) << c.what;
        EXPECT_EQ(log.count("BeforeLine"), 1u) << c.what;
        EXPECT_EQ(log.count("PictureChanged"), 1u) << c.what;
    }
}

// A linked NULL draws black, while an unlinked colour falls back to system colour 5, here (0, 0,
// 77). In the last case the value 5 is assigned but must not be read. That case cuts the link for
// good and so has to come last.
TEST_F(DrawingToolsTest, LineColourRules) {
    gfx::setSysColorValue(5, gfx::rgb(0, 0, 77));
    toggle();
    for (auto [linked, c, expected] :
         {std::tuple{true, Value(), gfx::kBlack},
          {true, Value::integer(gfx::systemColor(gfx::SysColor::Window)), gfx::rgb(0, 0, 77)},
          {false, Value::integer(5), gfx::rgb(0, 0, 77)}}) {
        colour = c;
        if (!linked)
            tools.lineColour.disconnect();
        at(0, 0);
        stroke();
        at(1, 0);
        stroke();
        EXPECT_EQ(picture.pixel(0, 0), expected);
    }
}

TEST_F(DrawingToolsTest, MissingPictureStillSavesAndRedraws) {
    gfx::Bitmap empty;
    toggle();
    // An empty bitmap and a cut link must behave alike: the line cannot be drawn, but its start is
    // still taken and cleared, and the same four events fire.
    for (bool connected : {true, false}) {
        if (connected)
            tools.picture.connect(pictureOf(empty));
        else
            tools.picture.disconnect();
        log.entries.clear();
        stroke();
        stroke();
        EXPECT_EQ(log.ports(), (Ports{"LampToggle", "LampToggle", "BeforeLine", "PictureChanged"}));
    }
}

TEST_F(DrawingToolsTest, ToggleWhilePendingFinishesTheLineFirst) {
    toggle();
    at(1, 1);
    stroke();
    log.entries.clear();
    at(1, 4);  // the most recent mouse move
    // The toggle ends the line at the current point before it changes tools, so (1, 1) to (1, 4)
    // draws rows 1 to 3. ToolGlyph comes last, and no start is left over that the next use of the
    // line tool could pick up.
    toggle();
    EXPECT_EQ(log.ports(), (Ports{"LampToggle", "BeforeLine", "PictureChanged", "ToolGlyph"}));
    EXPECT_EQ(log.entries.back().value.toPicture(), &pencilGlyph);
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));
    EXPECT_FALSE(tools.linePending());
    EXPECT_EQ(tools.tool(), Value::integer(0));

    log.entries.clear();
    stroke();
    EXPECT_EQ(log.ports(), Ports{"PaintCell"}) << "back to the pencil, nothing pending";
}

TEST_F(CanvasTest, PressLatchTogglesClearsAndResends) {
    PressLatch latch;
    EventLog log;
    latch.on.connect(log.input("On"));
    // Sends 2 on purpose: the entries checked below hold 1, so the latch emits its own value and
    // not the one it was given.
    auto fire = [&latch](std::size_t input) {
        Value ignored = Value::integer(2);
        latch.ports().fireEventInput(input, ignored);
    };
    enum { Toggle = 0, Clear = 1, Resend = 2 };

    fire(Resend);
    fire(Clear);
    EXPECT_TRUE(log.entries.empty()) << "off: nothing to resend or clear";

    fire(Toggle);  // a press
    fire(Resend);  // two moves while held
    fire(Resend);
    // One event comes from the press and two from the moves. Turning on fires at once, so a press
    // without any movement still makes one stroke.
    ASSERT_EQ(log.count("On"), 3u);
    for (const auto& e : log.entries)
        EXPECT_EQ(e.value, Value::integer(1));

    fire(Clear);  // the release fires nothing
    fire(Resend);
    EXPECT_EQ(log.count("On"), 3u);
    EXPECT_FALSE(latch.isOn());

    // A release missed outside the canvas leaves the latch on; the next press turns it off
    // without a stroke, the one after strokes again.
    fire(Toggle);
    // This second press only switches the latch off, so the count rises from 3 to 4 for the pair,
    // and reaches 5 with the press after it.
    fire(Toggle);
    EXPECT_EQ(log.count("On"), 4u);
    EXPECT_FALSE(latch.isOn());
    fire(Toggle);
    EXPECT_EQ(log.count("On"), 5u);
}

}  // namespace
}  // namespace canvas::fakes
