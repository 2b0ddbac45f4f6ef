/*
 * Runs the redraw over a small picture and checks the sequence of events it sends for the cells.
 * The fixture feeds its size, picture and colour inputs from members, and its four outputs end up
 * in one log. Tests change those members, call run() and either compare the raw log or let
 * visits() fold it into one record per painted cell. The colour output also writes the colour
 * store that the redraw reads from, so restoring the user's colour is tested as a real round trip.
 */
#include "Fakes.h"
#include "canvas/ImageRedraw.h"

namespace canvas::fakes {
namespace {

using core::Value;

// The redraw's outputs go into one log, so the order across ports is checked too; the colour
// store answers CurrentColour.
class ImageRedrawTest : public CanvasTest {
protected:
    ImageRedrawTest() {
        redraw.columns.connect(valueOf(columns));
        redraw.rows.connect(valueOf(rows));
        redraw.picture.connect(pictureOf(picture));
        redraw.currentColour.connect(colours.currentColour());
        // Stores as well as logs. With logging alone CurrentColour would keep its old answer, and
        // a missing restore would go unnoticed.
        redraw.colourChange.connect([this](Value& v) {
            colours.current = v;
            log.entries.push_back({"ColourChange", v});
        });
        redraw.paintCell.connect(log.input("PaintCell"));
        redraw.setColumn.connect(log.input("SetColumn"));
        redraw.setRow.connect(log.input("SetRow"));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, colourAt(x, y));
    }
    // Gives a different colour for each cell of the 3 x 2 picture. The constant blue of 99 keeps
    // them apart from black, the colour used before a pixel has been read.
    static gfx::Color colourAt(int x, int y) { return gfx::rgb(x * 10, y * 10, 99); }
    void run() {
        log.entries.clear();
        Value any = Value::text("go");
        redraw.ports().fireEventInput(0, any);
    }
    // The (column, row, colour) of each painted cell, from the events before its PaintCell.
    struct Visit {
        std::int32_t column, row;
        gfx::Color colour;
        bool operator==(const Visit&) const = default;
    };
    // Column, row and colour are carried along from event to event and copied at PaintCell, as a
    // real painter would find them. A setting that was not sent again therefore shows up with its
    // previous value.
    std::vector<Visit> visits() const {
        std::vector<Visit> v;
        Visit current{};
        for (const auto& e : log.entries) {
            if (e.port == "SetColumn")
                current.column = e.value.integerField();
            else if (e.port == "SetRow")
                current.row = e.value.integerField();
            else if (e.port == "ColourChange")
                current.colour = e.value.integerField();
            else if (e.port == "PaintCell") {
                EXPECT_EQ(e.value, Value::integer(current.row)) << "PaintCell carries the row";
                v.push_back(current);
            }
        }
        return v;
    }

    gfx::Bitmap picture{3, 2};
    Value columns = Value::integer(3), rows = Value::integer(2);
    ColourStore colours;
    EventLog log;
    ImageRedraw redraw;
};

// The starting colour differs from the picture's colours, so finding it in the store at the end
// proves that it was put back.
TEST_F(ImageRedrawTest, VisitsColumnByColumnAndRestoresTheColour) {
    colours.current = Value::integer(gfx::rgb(1, 2, 3));
    run();
    const std::vector<Visit> expected{
        {0, 0, colourAt(0, 0)}, {0, 1, colourAt(0, 1)}, {1, 0, colourAt(1, 0)},
        {1, 1, colourAt(1, 1)}, {2, 0, colourAt(2, 0)}, {2, 1, colourAt(2, 1)},
    };
    EXPECT_EQ(visits(), expected);
    // Each cell: the column first (it disturbs the row), then the row, the colour, the paint.
    const std::vector<std::string> cell{"SetColumn", "SetRow", "ColourChange", "PaintCell"};
    const std::vector<std::string> ports = log.ports();
    // Six cells with four events each, plus the closing ColourChange that restores the colour.
    ASSERT_EQ(ports.size(), 6 * 4 + 1u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(std::equal(cell.begin(), cell.end(), ports.begin() + 4 * i)) << i;
    EXPECT_EQ(log.entries.back().port, "ColourChange");
    EXPECT_EQ(colours.current, Value::integer(gfx::rgb(1, 2, 3)));
}

TEST_F(ImageRedrawTest, UnsetColourIsUnsetAgain) {
    run();
    EXPECT_TRUE(colours.current.isNull());
    EXPECT_TRUE(log.entries.back().value.isNull());
}

TEST_F(ImageRedrawTest, CellsOutsideThePictureRepeatTheLastPixelRead) {
    // The picture is now smaller than the 3 x 3 cells asked for. Visits run down the columns, so
    // cell (c, r) has index c * 3 + r: index 2 is (0, 2), below the picture, and repeats (0, 1).
    // Column 2 lies wholly outside and keeps (1, 1), the last pixel that could be read.
    picture.resize(2, 2);
    columns = Value::integer(3);
    rows = Value::integer(3);
    run();
    const std::vector<Visit> v = visits();
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[2], (Visit{0, 2, colourAt(0, 1)}));
    EXPECT_EQ(v[5], (Visit{1, 2, colourAt(1, 1)}));
    for (std::size_t i = 6; i < 9; ++i)
        EXPECT_EQ(v[i].colour, colourAt(1, 1));
}

// Three runs on one module: an empty picture, the real one, then none at all. The second run ends
// on pixel (2, 1), and that colour must fill the third.
TEST_F(ImageRedrawTest, LastPixelColourSurvivesIntoTheNextRun) {
    gfx::Bitmap empty;
    redraw.picture.connect(pictureOf(empty));
    run();
    for (const Visit& v : visits())
        EXPECT_EQ(v.colour, gfx::kBlack) << "black before any pixel was read";

    redraw.picture.connect(pictureOf(picture));
    run();
    redraw.picture.disconnect();
    // With one row no visited cell is (2, 1) itself, so its colour can only be left over from the
    // run before.
    rows = Value::integer(1);
    run();
    for (const Visit& v : visits())
        EXPECT_EQ(v.colour, colourAt(2, 1));
}

TEST_F(ImageRedrawTest, EmptyFieldsGiveNoPasses) {
    // The store holds 5 again after each case because the restore writes it back, so one
    // assignment serves the whole loop.
    colours.current = Value::integer(5);
    for (auto [c, r] : {std::pair{Value(), Value::integer(2)},
                        {Value::integer(3), Value()},
                        {Value::integer(0), Value::integer(2)},
                        {Value::integer(-2), Value()}}) {
        columns = c;
        rows = r;
        run();
        // The saving and restoring of the colour frame the loops, so the restore is sent even when
        // no cell is visited.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].port, "ColourChange");
        EXPECT_EQ(log.entries[0].value, Value::integer(5));
    }
}

TEST_F(ImageRedrawTest, RowsAreReadAgainForEveryColumn) {
    int reads = 0;
    // The source answers 1 on the first read and 2 on the second, so column 0 gets one row and
    // column 1 gets two. A count read once before the loops would give both columns a single row.
    redraw.rows.connect([&reads] { return Value::integer(++reads); });
    columns = Value::integer(2);
    run();
    EXPECT_EQ(visits(),
              (std::vector<Visit>{
                  {0, 0, colourAt(0, 0)}, {1, 0, colourAt(1, 0)}, {1, 1, colourAt(1, 1)}}));
}

}  // namespace
}  // namespace canvas::fakes
