/*
 * Checks how a picked colour travels from a press to the store, the preview and the three scroll
 * bars. The first tests drive the store, the spectrum reader and the swatch on their own. The
 * fixture then wires the whole picker to bars that write into one shared log, so a test can check
 * the order of effects as well as their values. Links carry nothing while delivery is off, so each
 * test that fires a link first holds a DeliveryScope. Colours are plain integers with red in the
 * lowest byte: 255 is red and 65535 is yellow.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "colour/ColourPickerLogic.h"
#include "colour/ColourStore.h"
#include "colour/SpectrumImage.h"
#include "colour/SpectrumReader.h"
#include "colour/Swatch.h"
#include "core/Delivery.h"
#include "core/Point.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace colour {
namespace {

using core::Value;

TEST(ColourStore, KeepsACopyThenShowsTheSameValue) {
    core::DeliveryScope delivery{true};
    ColourStore store;
    EXPECT_TRUE(store.current().isNull());

    std::vector<Value> shown;
    store.preview.connect([&](Value& v) {
        // The store already holds the value when the preview sees it.
        EXPECT_EQ(store.current(), v);
        // Copied before v is overwritten, so shown keeps what the preview received.
        shown.push_back(v);
        v = Value::integer(1);
    });
    // Text goes in to show that the store neither rejects nor converts a value that is no colour.
    Value v = Value::text("not a colour");
    store.store(v);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Value::text("not a colour"));
    // A preview changing its working copy does not change what was stored.
    EXPECT_EQ(store.current(), Value::text("not a colour"));
}

TEST(SpectrumReader, PicksInsideAndReusesTheLastPickOutside) {
    core::DeliveryScope delivery{true};
    // Valid points are x 0 to 3 and y 0 to 2, so {4, 0} and {0, 3} below each miss by one.
    gfx::Bitmap picture(4, 3, gfx::kWhite);
    picture.setPixel(1, 2, gfx::rgb(9, 8, 7));
    picture.setPixel(3, 0, gfx::rgb(1, 2, 3));
    SpectrumReader reader(picture);
    std::vector<Value> out;
    reader.output.connect([&](Value& v) { out.push_back(v); });

    struct Step {
        int x, y;
        gfx::Color sent;
    };
    // The order matters, because a point outside sends the last pick again: the two misses after
    // {1, 2} still send rgb(9, 8, 7).
    const Step steps[] = {
        {-1, 0, 0},  // nothing picked yet: black
        {4, 0, 0},
        {1, 2, gfx::rgb(9, 8, 7)},
        {0, 3, gfx::rgb(9, 8, 7)},
        {-1, -1, gfx::rgb(9, 8, 7)},
        {3, 0, gfx::rgb(1, 2, 3)},
        {0, 0, gfx::kWhite},
    };
    for (const Step& s : steps) {
        // Emptied for each step, so the size check proves that one press sends exactly one value,
        // even for a miss.
        out.clear();
        Value point = Value::integer(core::packPoint(s.x, s.y));
        reader.press(point);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], Value::integer(s.sent)) << s.x << ", " << s.y;
        EXPECT_EQ(reader.lastPicked(), s.sent);
    }
}

// A point travels as one integer with x in the low 16 bits and y in the high 16. Both halves must
// be sign-extended on unpacking, or -1 would come back as 65535.
TEST(SpectrumReader, PointValuesCarrySigned16BitCoordinates) {
    for (auto [x, y] : {std::pair{0, 0}, {189, 109}, {-1, 5}, {7, -2}, {-32768, 32767}}) {
        const Value p = Value::integer(core::packPoint(x, y));
        EXPECT_EQ(p.kind(), core::Kind::Integer);
        EXPECT_EQ(core::unpackPoint(p.toInteger()).x, x);
        EXPECT_EQ(core::unpackPoint(p.toInteger()).y, y);
    }
    EXPECT_EQ(Value::integer(core::packPoint(3, 2)), Value::integer(3 + 2 * 65536));
}

TEST(Swatch, SendsItsColourWhateverArrives) {
    core::DeliveryScope delivery{true};
    Swatch white(gfx::kWhite);
    ASSERT_EQ(white.ports().eventOutputCount(), 1u);
    EXPECT_EQ(white.ports().eventOutputName(0), "SwatchPicked");
    std::vector<Value> out;
    white.swatchPicked.connect([&](Value& v) { out.push_back(v); });
    for (Value in : {Value(), Value::integer(2), Value::text("right")})
        white.press(in);
    // Null, a number and text all give the same white, 255 + 255 * 256 + 255 * 65536 = 16777215.
    EXPECT_EQ(out, std::vector<Value>(3, Value::integer(16777215)));
}

// The picker logic with three stand-in bars whose setters move them without reporting, as
// the real scroll bars do, and a log of everything the logic sends to the controls.
class PickerTest : public ::testing::Test {
protected:
    // The lambdas capture this and read bar and log when called, so a link always sees the bar's
    // position at that moment. Those members are already initialised when this body runs.
    PickerTest() {
        for (int i = 0; i < 3; ++i) {
            positionLink(i).connect([this, i] { return Value::integer(bar[i]); });
            setterLink(i).connect([this, i](Value& v) {
                bar[i] = v.toInteger();
                // Takes one letter by index, so bar 1 set to 225 logs "G=225".
                log.push_back(std::string("RGB").substr(static_cast<std::size_t>(i), 1) + "=" +
                              v.toText());
            });
        }
        picker.showColour.connect([this](Value& v) {
            log.push_back("show " + v.toText());
            shown.push_back(v);
        });
    }

    core::DataLink& positionLink(int i) {
        return i == 0 ? picker.redPosition : i == 1 ? picker.greenPosition : picker.bluePosition;
    }
    core::EventLink& setterLink(int i) {
        return i == 0 ? picker.setRedBar : i == 1 ? picker.setGreenBar : picker.setBlueBar;
    }

    void pressPicture(int x, int y) {
        Value p = Value::integer(core::packPoint(x, y));
        picker.pressSpectrum(p);
    }
    // The user drags bar i to `position`: the bar reports it.
    void moveBar(int i, int position) {
        // Set before the report, so that a position read through the link while moveBar runs gets
        // the new value and not the old one.
        bar[i] = position;
        Value v = Value::integer(position);
        picker.moveBar(v);
    }
    void setColour(Value v) { picker.ports().fireEventInput(0, v); }
    Value current() const { return picker.ports().readDataOutput(0); }
    // Hands over the entries and leaves the log empty, so the next check sees only later effects.
    // It does not touch shown, which counts over the whole test.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    // Declared before picker, so delivery is on before the picker is built and is restored only
    // after the picker is destroyed.
    core::DeliveryScope delivery{true};
    ColourPickerLogic picker;
    int bar[3] = {0, 0, 0};
    std::vector<std::string> log;
    std::vector<Value> shown;
};

TEST_F(PickerTest, StartsBlackWithOnePortEachWay) {
    const core::Ports& p = picker.ports();
    ASSERT_EQ(p.eventInputCount(), 1u);
    EXPECT_EQ(p.eventInputName(0), "SetColour");
    ASSERT_EQ(p.dataOutputCount(), 1u);
    EXPECT_EQ(p.dataOutputName(0), "CurrentColour");
    EXPECT_EQ(p.eventOutputCount(), 0u);
    EXPECT_EQ(p.dataInputCount(), 0u);

    // Nothing is stored yet; the Null reads as integer 0, which is also black.
    EXPECT_TRUE(current().isNull());
    EXPECT_EQ(current().toInteger(), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(picker.spectrum(), spectrumImage());
}

TEST_F(PickerTest, SpectrumPressStoresAndShowsBeforeMovingTheBars) {
    pressPicture(100, 50);
    const gfx::Color cyanish = gfx::rgb(30, 225, 225);
    // The log fixes the order: the preview hears the whole colour first, then the bars get its
    // channels in the order red, green, blue.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show " + std::to_string(cyanish), "R=30",
                                                   "G=225", "B=225"}));
    EXPECT_EQ(current(), Value::integer(cyanish));
}

TEST_F(PickerTest, PressOutsideThePictureReusesTheLastPick) {
    // Column 200 is past the last column, 189, and nothing was picked before, so black is stored.
    pressPicture(200, 3);
    EXPECT_EQ(current(), Value::integer(0));
    pressPicture(3, 3);
    EXPECT_EQ(current(), Value::integer(255));
    takeLog();
    pressPicture(-1, 190);
    EXPECT_EQ(current(), Value::integer(255));
    // A miss still runs the full path: the old red is stored and shown again, and all three bars
    // are set again.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show 255", "R=255", "G=0", "B=0"}));
}

TEST_F(PickerTest, SwatchesSetWhiteAndBlack) {
    // The two swatches get different payloads, a number and a Null, and neither affects the
    // colour.
    Value right = Value::integer(2);
    picker.pressWhiteSwatch(right);
    EXPECT_EQ(current(), Value::integer(16777215));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show 16777215", "R=255", "G=255", "B=255"}));
    Value none;
    picker.pressBlackSwatch(none);
    EXPECT_EQ(current(), Value::integer(0));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show 0", "R=0", "G=0", "B=0"}));
}

TEST_F(PickerTest, SetColourStoresAsItArrivesAndLeavesTheBars) {
    pressPicture(100, 50);
    takeLog();
    const gfx::Color brown = gfx::rgb(86, 52, 18);
    setColour(Value::integer(brown));
    EXPECT_EQ(current(), Value::integer(brown));
    // There are no bar entries, so after SetColour the bars and the stored colour may disagree:
    // the bars still say 30, 225, 225.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show " + std::to_string(brown)}));
    EXPECT_EQ(bar[0], 30);
    EXPECT_EQ(bar[1], 225);
    EXPECT_EQ(bar[2], 225);

    setColour(Value::text("not a colour"));
    EXPECT_EQ(current(), Value::text("not a colour"));
    EXPECT_EQ(shown.back(), Value::text("not a colour"));
}

TEST_F(PickerTest, MovingABarReplacesASetColourWithTheBarsColour) {
    pressPicture(100, 50);
    setColour(Value::integer(gfx::rgb(86, 52, 18)));
    takeLog();
    // One click on the green bar's right arrow.
    moveBar(1, 226);
    // Red 30 and blue 225 come from the bars left by the press, not from the 86 and 18 of the set
    // colour.
    const gfx::Color joined = gfx::rgb(30, 226, 225);
    EXPECT_EQ(current(), Value::integer(joined));
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show " + std::to_string(joined)}));
    // The closing end-of-scroll report stores the same colour again.
    moveBar(1, 226);
    EXPECT_EQ(current(), Value::integer(joined));
    // Counts the press, SetColour and both bar moves; storing an equal colour again is still
    // shown.
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(PickerTest, SplittingMovesTheBarsWithoutStoringFromThem) {
    // Leaves the bars at 40, 0, 0, so splitting yellow has to change red and green.
    moveBar(0, 40);
    takeLog();
    pressPicture(34, 3);  // yellow
    // One store only: the one of the picked colour, not a second one joined from the bars.
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"show " + std::to_string(0x00FFFF), "R=255",
                                                   "G=255", "B=0"}));
    EXPECT_EQ(current(), Value::integer(0x00FFFF));
}

// Pressing the control shows the colour of the picture pixel under the mouse: the window layer
// maps the press back to the picture before the reader sees it.
TEST_F(PickerTest, ControlPressPicksThePixelShownThere) {
    struct Case {
        int px, py;
        gfx::Color colour;
    };
    const Case cases[] = {
        {0, 0, 13160660},
        {1, 1, 13160660},
        {2, 5, gfx::rgb(128, 128, 128)},
        {3, 3, 255},
        {100, 50, gfx::rgb(30, 225, 225)},
    };
    for (const Case& c : cases) {
        // Goes from picture to control and back. For {100, 50} the control point is (95, 29), as
        // 95 * 190 / 180 = 100.3 and 29 * 190 / 110 = 50.1, both rounded down.
        const auto control = controlPointShowing(c.px, c.py, 180, 110);
        // Stops the test here on an empty answer, because the next line dereferences it.
        ASSERT_TRUE(control) << c.px << ", " << c.py;
        const PicturePoint p = spectrumPixelAt(control->x, control->y, 180, 110);
        pressPicture(p.x, p.y);
        EXPECT_EQ(current(), Value::integer(c.colour)) << c.px << ", " << c.py;
    }
    // Squeezing skips some columns and rows: the last column and row 2 are never shown.
    for (auto [px, py] : {std::pair{189, 50}, {50, 2}})
        EXPECT_FALSE(controlPointShowing(px, py, 180, 110)) << px << ", " << py;
}

}  // namespace
}  // namespace colour
