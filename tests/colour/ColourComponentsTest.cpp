/*
 * Takes colours apart into red, green and blue, joins them again and turns them into text,
 * checking the values together with the order in which they are sent or read. The splitter tests
 * share a fixture that records its four outputs in one list, so the order across ports can be
 * compared. The joiner tests build a joiner per case and note the order in which its inputs are
 * asked. System colours are global state here, so the tests that change one reset them before they
 * end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/ColourJoiner.h"
#include "colour/ColourSplitter.h"
#include "colour/ColourText.h"
#include "core/Delivery.h"
#include "core/Value.h"
#include "gfx/Color.h"

namespace colour {
namespace {

using core::Value;

struct Fired {
    std::string port;
    Value value;
};

class SplitterTest : public ::testing::Test {
protected:
    SplitterTest() {
        record(splitter.red, "Red");
        record(splitter.green, "Green");
        record(splitter.blue, "Blue");
        record(splitter.colour, "Colour");
    }

    // The port name is copied into the closure, since the string passed in is gone by the time an
    // event arrives.
    void record(core::EventLink& link, std::string port) {
        link.connect([this, port](Value& v) { fired.push_back({port, v}); });
    }

    // Splits v and checks the four outputs: the value itself first, then the three bytes.
    void expectSplit(Value v, int r, int g, int b) {
        fired.clear();
        // split() takes its argument by reference and a target may overwrite it, so the comparison
        // needs a copy made beforehand.
        const Value sent = v;
        splitter.split(v);
        ASSERT_EQ(fired.size(), 4u);
        EXPECT_EQ(fired[0].port, "Colour");
        EXPECT_EQ(fired[0].value, sent);
        const char* names[] = {"Red", "Green", "Blue"};
        const int bytes[] = {r, g, b};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(fired[i + 1].port, names[i]);
            EXPECT_EQ(fired[i + 1].value, Value::integer(bytes[i])) << names[i];
        }
        // The stored components must agree with the ones sent, as they can be read without an
        // event.
        EXPECT_EQ(splitter.lastRed(), r);
        EXPECT_EQ(splitter.lastGreen(), g);
        EXPECT_EQ(splitter.lastBlue(), b);
    }

    core::DeliveryScope delivery{true};
    ColourSplitter splitter;
    std::vector<Fired> fired;
};

TEST_F(SplitterTest, SendsTheColourFirstThenItsBytes) {
    struct Case {
        Value in;
        int r, g, b;
    };
    // Red is the lowest byte: 13160660 = 200 * 65536 + 208 * 256 + 212. Text counts by its leading
    // digits, so "65280abc" is 65280 = 255 * 256, pure green, while a leading space already makes
    // it 0.
    const Case cases[] = {
        {Value::integer(0), 0, 0, 0},
        {Value::integer(16777215), 255, 255, 255},
        {Value::integer(13160660), 212, 208, 200},
        // Bits 24..31 set but not bit 31: a plain colour whose top byte is dropped.
        {Value::integer(16777216 + 255), 255, 0, 0},
        {Value::integer(0x7F123456), 0x56, 0x34, 0x12},
        {Value::text("65280"), 0, 255, 0},
        {Value::text("65280abc"), 0, 255, 0},
        {Value::text("abc"), 0, 0, 0},
        {Value::text(" 255"), 0, 0, 0},
        // 255.5 rounds to the even 256.
        {Value::real(255.5), 0, 1, 0},
        {Value(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toText());
        expectSplit(c.in, c.r, c.g, c.b);
    }
}

TEST_F(SplitterTest, ResolvesASystemColourWithItsCurrentValue) {
    // The Colour output still carries the system colour as it was sent; just the three components
    // are looked up. Splitting the same value again after the reset gives other bytes, so the
    // lookup is not kept from the first time.
    gfx::setSysColorValue(15, gfx::rgb(10, 20, 30));
    expectSplit(Value::integer(gfx::systemColor(gfx::SysColor::ButtonFace)), 10, 20, 30);
    gfx::resetSysColors();
    expectSplit(Value::integer(gfx::systemColor(gfx::SysColor::ButtonFace)), 212, 208, 200);
}

TEST_F(SplitterTest, ComponentsComeFromTheValueReceivedNotWhatTheColourTargetLeft) {
    // Takes the place of the fixture's recorder, so it has to log the event itself before spoiling
    // the value. As Colour is sent first, components worked out afterwards from the shared value
    // would all be 0.
    splitter.colour.connect([this](Value& v) {
        fired.push_back({"Colour", v});
        v = Value::integer(0);
    });
    expectSplit(Value::integer(13160660), 212, 208, 200);
}

// Wiring by number relies on these positions. The table lists Colour last although it is sent
// first, so table order and firing order must not be confused.
TEST_F(SplitterTest, PortTablesAreNumberedAsWired) {
    const core::Ports& p = splitter.ports();
    ASSERT_EQ(p.eventInputCount(), 1u);
    EXPECT_EQ(p.eventInputName(0), "Split");
    ASSERT_EQ(p.eventOutputCount(), 4u);
    EXPECT_EQ(p.eventOutputName(0), "Red");
    EXPECT_EQ(p.eventOutputName(1), "Green");
    EXPECT_EQ(p.eventOutputName(2), "Blue");
    EXPECT_EQ(p.eventOutputName(3), "Colour");
    EXPECT_EQ(&p.eventOutput(0), &splitter.red);
    EXPECT_EQ(&p.eventOutput(3), &splitter.colour);
    EXPECT_EQ(p.dataInputCount(), 0u);
    EXPECT_EQ(p.dataOutputCount(), 0u);

    Value v = Value::integer(gfx::rgb(1, 2, 3));
    p.fireEventInput(0, v);
    ASSERT_EQ(fired.size(), 4u);
    // Index 0 is Colour and index 1 Red, so index 2 is Green, the 2 of (1, 2, 3).
    EXPECT_EQ(fired[2].value, Value::integer(2));
}

TEST(ColourJoiner, ReadsRedGreenBlueInOrderAndKeepsTheLowBytes) {
    core::DeliveryScope delivery{true};
    struct Case {
        Value r, g, b;
        gfx::Color joined;
    };
    // Each component is cut to its low byte: 300 becomes 300 - 256 = 44 and -1 becomes 255. In the
    // last row the text reads as 255, 2.5 rounds to the even 2 and the null counts as 0.
    const Case cases[] = {
        {Value::integer(212), Value::integer(208), Value::integer(200), 13160660},
        {Value::integer(300), Value::integer(0), Value::integer(0), 44},
        {Value::integer(0), Value::integer(0), Value::integer(1), 65536},
        {Value::integer(-1), Value::integer(0), Value::integer(0), 255},
        {Value::text("255"), Value::real(2.5), Value(), 255 + 2 * 256},
    };
    for (const Case& c : cases) {
        ColourJoiner joiner;
        std::string order;
        joiner.red.connect([&] {
            order += 'r';
            return c.r;
        });
        joiner.green.connect([&] {
            order += 'g';
            return c.g;
        });
        joiner.blue.connect([&] {
            order += 'b';
            return c.b;
        });
        std::vector<Value> out;
        joiner.output.connect([&](Value& v) { out.push_back(v); });

        // The value that triggers the join is not part of the result; the 77 would show up in the
        // sums if it were.
        Value reported = Value::integer(77);
        joiner.join(reported);
        EXPECT_EQ(order, "rgb");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], Value::integer(c.joined));
        EXPECT_EQ(joiner.last(), c.joined);
    }
}

TEST(ColourJoiner, AnUnconnectedPositionCountsAsZero) {
    core::DeliveryScope delivery{true};
    ColourJoiner joiner;
    joiner.green.connect([] { return Value::integer(5); });
    std::vector<Value> out;
    joiner.output.connect([&](Value& v) { out.push_back(v); });
    Value reported = Value::integer(200);
    // The 200 could stand for a component, but the red and blue inputs stay 0 because they have no
    // source to ask. The result is green alone, 5 * 256 = 1280.
    joiner.join(reported);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Value::integer(5 * 256));
}

// What a screen reader is told of a colour: the hex form the colour dialog takes and the three
// components the bars show, red first whatever the byte order of Color.
TEST(ColourText, GivesHexAndComponentsInTheBarsOrder) {
    struct Row {
        gfx::Color colour;
        const char* text;
    };
    // In (255, 0, 1) red and blue differ, so swapped bytes would read #0100FF. The zeros show that
    // the hex form keeps two digits per component.
    for (const Row& row :
         {Row{gfx::rgb(0x3A, 0x6E, 0xA5), "#3A6EA5 (красный 58, зелёный 110, синий 165)"},
          Row{gfx::kBlack, "#000000 (красный 0, зелёный 0, синий 0)"},
          Row{gfx::rgb(255, 0, 1), "#FF0001 (красный 255, зелёный 0, синий 1)"}})
        EXPECT_EQ(colourText(row.colour), row.text);
    // A system colour is described by its current value, not by its index.
    gfx::setSysColorValue(15, gfx::rgb(1, 2, 3));
    EXPECT_EQ(colourText(gfx::systemColor(gfx::SysColor::ButtonFace)),
              "#010203 (красный 1, зелёный 2, синий 3)");
    // No fixture resets the colours for this test. The checks above do not stop the test when they
    // fail, so this line is still reached.
    gfx::resetSysColors();
}

}  // namespace
}  // namespace colour
