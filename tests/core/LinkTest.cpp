/*
 * Pins down how values move along links and which source an operand takes its value from. Event
 * links pass one value by reference to their target, data links ask their target for a value, and
 * both are silent until delivery is switched on. The read functions try the link first, then a
 * default, then the incoming value, which is emptied when it is used. The node tests build on
 * this: FanOut copies a value to several outputs, and ValueSource fires its own value in place of
 * the one that arrives. Most operand rules are tables of cases with the expected result and what
 * is left of the incoming value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Link.h"
#include "core/Nodes.h"
#include "core/Rules.h"
#include "tests/core/DeliveryFixture.h"

namespace core {
namespace {

// No Bitmap exists at this address. The tests compare it as a pointer, so code on this path must
// not dereference it.
gfx::Bitmap* const kPicture = reinterpret_cast<gfx::Bitmap*>(0x1000);

// A data link that answers `result`, or an unconnected one.
DataLink linkTo(std::optional<Value> result) {
    if (!result)
        return DataLink();
    // The lambda holds its own copy, so the link stays usable after the argument is gone and gives
    // the same answer on each read.
    return DataLink([r = *result]() { return r; });
}

// A plain TEST, not the DeliveryOn fixture, because it has to see the switch in its starting
// state.
TEST(Delivery, StartsOffAndScopesRestoreIt) {
    EXPECT_FALSE(deliveryOn());
    {
        DeliveryScope on(true);
        EXPECT_TRUE(deliveryOn());
        {
            DeliveryScope off(false);
            EXPECT_FALSE(deliveryOn());
        }
        // Leaving the inner scope brings back the state before it, which was on; a scope that
        // simply switched off at its end would fail here.
        EXPECT_TRUE(deliveryOn());
    }
    EXPECT_FALSE(deliveryOn());
}

TEST(Delivery, OffStopsFiringAndReading) {
    int runs = 0;
    int reads = 0;
    EventLink event([&](Value&) { ++runs; });
    DataLink data([&]() {
        ++reads;
        return Value::integer(3);
    });

    // As during module construction: an event fired now reaches nobody.
    event.fire(Value::integer(1));
    EXPECT_EQ(runs, 0);
    // A connected link answers Null while delivery is off, and its function is not called. An
    // unconnected link answers Break even then, so callers can still tell the two apart.
    EXPECT_EQ(data.read(), Value());
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(DataLink().read(), Value::breakValue());

    // setDelivery has no scope to undo it, so the call with false below also leaves delivery off
    // for later tests in the same process.
    setDelivery(true);
    event.fire(Value::integer(1));
    EXPECT_EQ(data.read(), Value::integer(3));
    setDelivery(false);
    event.fire(Value::integer(1));
    EXPECT_EQ(data.read(), Value());

    // Of the three attempts each, only the one made while delivery was on got through.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(reads, 1);
}

using Links = DeliveryOn;

TEST_F(Links, UnconnectedLinks) {
    EventLink event;
    EXPECT_FALSE(event.connected());
    Value v = Value::integer(1);
    event.fire(v);
    // Firing an unconnected link leaves the sender's value as it was.
    EXPECT_EQ(v, Value::integer(1));

    DataLink data;
    EXPECT_FALSE(data.connected());
    EXPECT_EQ(data.read(), Value::breakValue());

    int runs = 0;
    // Connecting and then disconnecting must bring back the unconnected behaviour, Break for a
    // data link included, and not leave an old target behind.
    event.connect([&](Value&) { ++runs; });
    event.disconnect();
    event.fire();
    EXPECT_EQ(runs, 0);
    data.connect([] { return Value::integer(2); });
    data.disconnect();
    EXPECT_EQ(data.read(), Value::breakValue());
}

TEST_F(Links, TargetWorksOnTheSendersCopyAndFinishesFirst) {
    std::vector<std::string> order;
    // append() rather than "C" + ...: GCC 12 warns falsely (-Wrestrict) on that form at -O3.
    EventLink toC([&](Value& v) {
        order.push_back(std::string("C").append(v.toText()));
        v = Value::integer(30);
    });
    EventLink toB([&](Value& v) {
        order.push_back(std::string("B").append(v.toText()));
        // B hands its own v on, so C's change to 30 is visible when this call returns, and then
        // also to the first sender. The order B1, C1, B30 shows that firing is a direct call and
        // not a queue.
        toC.fire(v);
        order.push_back(std::string("B").append(v.toText()));
    });
    Value v = Value::integer(1);
    toB.fire(v);
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "C1", "B30"}));
    EXPECT_EQ(v, Value::integer(30));
}

// Reading rules. A link is unconnected (nullopt) or answers the given value.
struct NumberCase {
    const char* name;
    std::optional<Value> link;
    // The operand's default; 0 counts as not set, so a real default of 0 cannot be told from none.
    int d;
    Value incoming;
    int expected;
    // Null when the operand took the incoming value, otherwise unchanged.
    Value incomingAfter;
};

TEST_F(Links, IntegerAndRealOperands) {
    const Value nine = Value::integer(9);
    // A wired value wins even when it is Null, which reads as 0 and not as the default 5. Only
    // Break, or no connection, moves on to the default and then to the incoming value.
    const std::vector<NumberCase> cases = {
        {"wired", Value::integer(3), 5, nine, 3, nine},
        {"wired text", Value::text("12ab"), 0, nine, 12, nine},
        {"wired NULL", Value(), 5, nine, 0, nine},
        {"Break, default set", Value::breakValue(), 5, nine, 5, nine},
        {"unconnected, default set", std::nullopt, 5, nine, 5, nine},
        {"default 0 takes incoming", std::nullopt, 0, nine, 9, Value()},
        {"Break, default 0", Value::breakValue(), 0, Value::text("7"), 7, Value()},
        {"nothing at all", std::nullopt, 0, Value(), 0, Value()},
        {"incoming Break", std::nullopt, 0, Value::breakValue(), 0, Value()},
    };
    for (const auto& c : cases) {
        const DataLink link = linkTo(c.link);
        Value incoming = c.incoming;
        EXPECT_EQ(readInteger(link, c.d, incoming), c.expected) << c.name;
        EXPECT_EQ(incoming, c.incomingAfter) << c.name;

        // Set again because readInteger may have emptied it. Every expected number is whole, so
        // one table serves both readers.
        incoming = c.incoming;
        EXPECT_EQ(readReal(link, c.d, incoming), c.expected) << c.name;
        EXPECT_EQ(incoming, c.incomingAfter) << c.name;
    }
}

TEST_F(Links, SecondOperandFromTheSameIncomingGetsNothing) {
    const DataLink unconnected;
    Value incoming = Value::integer(9);
    EXPECT_EQ(readInteger(unconnected, 0, incoming), 9);
    // The first read used the 9 up and left Null, so the second operand gets 0. The order in which
    // operands are read therefore decides which one gets the value.
    EXPECT_EQ(readInteger(unconnected, 0, incoming), 0);

    incoming = Value::real(2.75);
    EXPECT_EQ(readReal(unconnected, 0, incoming), 2.75);
    EXPECT_EQ(readReal(unconnected, 0, incoming), 0.0);
    // The default is kept when set, even with nothing incoming.
    EXPECT_EQ(readReal(unconnected, -1.5, incoming), -1.5);
}

TEST_F(Links, RealOperandKeepsTheFraction) {
    Value incoming = Value::text("2.5e-1");
    // 0.25 and the other fractions here are exact in binary, so comparing with EXPECT_EQ is sound.
    EXPECT_EQ(readReal(DataLink(), 0, incoming), 0.25);
    incoming = Value();
    EXPECT_EQ(readReal(linkTo(Value::real(-0.5)), 4, incoming), -0.5);
}

TEST_F(Links, ReadingWithDeliveryOffGivesNull) {
    // Overrides the fixture's scope, which has delivery on, for this test only.
    DeliveryScope off(false);
    const DataLink link = linkTo(Value::integer(3));
    Value incoming = Value::integer(9);
    // NULL is not Break, so the wired operand counts and the incoming value is not taken.
    EXPECT_EQ(readInteger(link, 5, incoming), 0);
    EXPECT_EQ(readText(link, "t", incoming), "");
    EXPECT_EQ(readValue(link, Value::integer(1), incoming), Value());
    EXPECT_EQ(incoming, Value::integer(9));
}

struct TextCase {
    const char* name;
    std::optional<Value> link;
    // The operand's own text; an empty string counts as not set.
    std::string t;
    Value incoming;
    std::string expected;
    Value incomingAfter;
};

TEST_F(Links, TextOperand) {
    const Value five = Value::integer(5);
    // Incoming content is used up even when it has no text form: the Bitmap case yields an empty
    // string and still leaves Null.
    const std::vector<TextCase> cases = {
        {"wired", Value::real(2.5), "t", five, "2.5", five},
        {"wired NULL", Value(), "t", five, "", five},
        {"Break, text set", Value::breakValue(), "t", five, "t", five},
        {"text set", std::nullopt, "t", five, "t", five},
        {"empty text takes incoming", std::nullopt, "", five, "5", Value()},
        {"empty text, nothing incoming", std::nullopt, "", Value(), "", Value()},
        {"incoming Bitmap", std::nullopt, "", Value::bitmap(kPicture), "", Value()},
    };
    for (const auto& c : cases) {
        Value incoming = c.incoming;
        EXPECT_EQ(readText(linkTo(c.link), c.t, incoming), c.expected) << c.name;
        EXPECT_EQ(incoming, c.incomingAfter) << c.name;
    }
}

struct PictureCase {
    const char* name;
    std::optional<Value> link;
    Value incoming;
    gfx::Bitmap* expected;
    Value incomingAfter;
};

TEST_F(Links, PictureOperand) {
    // A second address, so a result shows whether it came from the link or from the incoming
    // value.
    auto* const other = reinterpret_cast<gfx::Bitmap*>(0x2000);
    const Value picture = Value::bitmap(kPicture);
    // The kind decides, not the number: integer 0x2000 equals the address of other but gives
    // nullptr. Unlike the text rule, an incoming value of the wrong kind is left in place, so a
    // later operand can still take it.
    const std::vector<PictureCase> cases = {
        {"wired Bitmap", Value::bitmap(other), picture, other, picture},
        {"wired other kind", Value::integer(0x2000), picture, nullptr, picture},
        {"wired NULL", Value(), picture, nullptr, picture},
        {"Break takes incoming", Value::breakValue(), picture, kPicture, Value()},
        {"unconnected takes incoming", std::nullopt, picture, kPicture, Value()},
        {"incoming not a Bitmap", std::nullopt, Value::integer(1), nullptr, Value::integer(1)},
        {"nothing", std::nullopt, Value(), nullptr, Value()},
    };
    for (const auto& c : cases) {
        Value incoming = c.incoming;
        EXPECT_EQ(readPicture(linkTo(c.link), incoming), c.expected) << c.name;
        EXPECT_EQ(incoming, c.incomingAfter) << c.name;
    }
}

struct WholeCase {
    const char* name;
    std::optional<Value> link;
    // Here only Null counts as not set, so a stored 0 is used, unlike the default 0 of a number
    // operand.
    Value stored;
    Value incoming;
    Value expected;
    Value incomingAfter;
};

// The whole value passes through with its kind unchanged, and a wired Null is passed on as Null
// instead of falling back to the stored value.
TEST_F(Links, WholeValueOperand) {
    const Value in = Value::text("in");
    const std::vector<WholeCase> cases = {
        {"wired", Value::integer(3), Value::integer(1), in, Value::integer(3), in},
        {"wired NULL", Value(), Value::integer(1), in, Value(), in},
        {"Break, stored set", Value::breakValue(), Value::integer(1), in, Value::integer(1), in},
        {"stored 0 is not NULL", std::nullopt, Value::integer(0), in, Value::integer(0), in},
        {"stored NULL takes incoming", std::nullopt, Value(), in, in, Value()},
        {"nothing", std::nullopt, Value(), Value(), Value(), Value()},
    };
    for (const auto& c : cases) {
        Value incoming = c.incoming;
        EXPECT_EQ(readValue(linkTo(c.link), c.stored, incoming), c.expected) << c.name;
        EXPECT_EQ(incoming, c.incomingAfter) << c.name;
    }
}

using Nodes = DeliveryOn;

TEST_F(Nodes, FanOutGivesEveryOutputAFreshCopy) {
    FanOut fan(3);
    std::vector<std::string> seen;
    // Outputs are numbered from 1. This target and the next overwrite their value, so a shared one
    // would reach output 2 as "changed" and output 3 as Null.
    fan.output(1).connect([&](Value& v) {
        seen.push_back("1:" + v.toText());
        v = Value::text("changed");
    });
    fan.output(2).connect([&](Value& v) {
        seen.push_back("2:" + v.toText());
        v = Value();
    });
    fan.output(3).connect([&](Value& v) { seen.push_back("3:" + v.toText()); });

    EventLink in(fan.input());
    Value v = Value::integer(7);
    in.fire(v);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:7", "2:7", "3:7"}));
    // The sender's value stays 7 too, unlike a direct link, where the target's change comes back.
    EXPECT_EQ(v, Value::integer(7));
    EXPECT_EQ(fan.outputCount(), 3u);
}

TEST_F(Nodes, FanOutSkipsUnconnectedOutputs) {
    FanOut fan(3);
    std::vector<int> seen;
    // The factor marks the output: 2 arriving at output 1 gives 2 and at output 3 gives 6, so the
    // list shows who ran and in what order.
    fan.output(1).connect([&](Value& v) { seen.push_back(1 * v.toInteger()); });
    fan.output(3).connect([&](Value& v) { seen.push_back(3 * v.toInteger()); });
    Value v = Value::integer(2);
    fan.fire(v);
    EXPECT_EQ(seen, (std::vector<int>{2, 6}));
}

TEST(NodesDeathTest, FanOutIndexOutsideItsOutputs) {
    FanOut fan(2);
    // A wrong index ends the process with a message, so each call runs in a child process that the
    // test watches.
    EXPECT_DEATH(fan.output(0), "FanOut: output 0 does not exist");
    EXPECT_DEATH(fan.output(3), "FanOut: output 3 does not exist");
    EXPECT_DEATH(FanOut(0), "no outputs");
}

struct SourceCase {
    const char* name;
    std::optional<Value> link;
    Value stored;
    // The value expected at the output, which may be Null; firing Null is not the same as not
    // firing.
    Value fired;
};

TEST_F(Nodes, ValueSource) {
    const std::vector<SourceCase> cases = {
        {"unconnected, stored 0", std::nullopt, Value::integer(0), Value::integer(0)},
        {"unconnected, stored NULL", std::nullopt, Value(), Value()},
        {"wired", Value::text("w"), Value::integer(0), Value::text("w")},
        {"wired NULL beats stored", Value(), Value::integer(4), Value()},
        {"wired Break", Value::breakValue(), Value::real(1.5), Value::real(1.5)},
        {"wired Break, stored NULL", Value::breakValue(), Value(), Value()},
    };
    for (const auto& c : cases) {
        ValueSource node(c.stored);
        // Without a link the node's data input stays unconnected, which is the case under test.
        if (c.link)
            node.data.connect([r = *c.link] { return r; });
        std::vector<Value> fired;
        node.output.connect([&](Value& v) { fired.push_back(v); });
        // Whatever arrives is discarded.
        EventLink(node.input()).fire(Value::text("incoming"));
        // Compares the whole list, so it also proves that one event in gives exactly one event
        // out.
        EXPECT_EQ(fired, std::vector<Value>{c.fired}) << c.name;
    }
}

TEST_F(Nodes, ValueSourceFiresAFreshCopyOfItsStoredValue) {
    ValueSource node(Value::integer(8));
    std::vector<Value> fired;
    node.output.connect([&](Value& v) {
        fired.push_back(v);
        // Overwrites the fired value; if the node fired its stored value itself, the second event
        // would carry -1 instead of 8.
        v = Value::integer(-1);
    });
    Value first;
    node.fire(first);
    Value second;
    node.fire(second);
    EXPECT_EQ(fired, (std::vector<Value>{Value::integer(8), Value::integer(8)}));
}

}  // namespace
}  // namespace core
