/*
 * Drives a small module through its port tables and checks what the host and the inner nodes see.
 * Doubler declares its ports as members, and Ports reaches each by its number within its kind.
 * Firing the first event input runs Double, which reads Factor, stores the result in last_ and
 * fires Doubled; the first data output then reads last_. A host call with a missing number does
 * nothing or gives Break, while inner links, name lookups and misnumbered declarations abort.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ports.h"
#include "tests/core/DeliveryFixture.h"

namespace core {
namespace {

// A module declared the way real ones are: each port a member with its table number and name.
class Doubler : public Module {
public:
    // Event inputs
    void Double(Value& v) {
        // Stored before it is fired, so a receiver that reads Last during the delivery already
        // gets the new number. With 5 in and 1 from Factor it is 2 * 5 + 1 = 11.
        last_ = 2 * v.toInteger() + Factor.read().toInteger();
        Doubled.fire(Value::integer(last_));
    }
    void Reset(Value&) { last_ = 0; }
    // Numbers start at 0 within each kind and must follow the order of declaration, since members
    // are constructed in that order; a gap or a repeat aborts the construction.
    EventInput doubleIn{this, 0, "Double", &Doubler::Double};
    EventInput resetIn{this, 1, "Reset", &Doubler::Reset};
    // Event outputs
    EventOutput Doubled{this, 0, "Doubled"};
    // Data inputs
    DataInput Factor{this, 0, "Factor"};
    // Data outputs
    Value Last() const { return Value::integer(last_); }
    DataOutput lastOut{this, 0, "Last", &Doubler::Last};
    // Without a source the entry keeps its number and name but reads as Break.
    DataOutput unusedOut{this, 1, "Unused", nullptr};

private:
    int last_ = 0;
};

using PortTables = DeliveryOn;

TEST_F(PortTables, EntriesAreNumberedInTableOrder) {
    Doubler m;
    const Ports& p = m.ports();
    EXPECT_EQ(p.eventInputCount(), 2u);
    EXPECT_EQ(p.eventOutputCount(), 1u);
    EXPECT_EQ(p.dataInputCount(), 1u);
    EXPECT_EQ(p.dataOutputCount(), 2u);
    EXPECT_EQ(p.eventInputName(1), "Reset");
    EXPECT_EQ(p.eventOutputName(0), "Doubled");
    EXPECT_EQ(p.dataInputName(0), "Factor");
    EXPECT_EQ(p.dataOutputName(1), "Unused");
    // The table refers to the members themselves, so a connection made through either reaches the
    // same port.
    EXPECT_EQ(&p.eventOutput(0), &m.Doubled);
    EXPECT_EQ(&p.dataInput(0), &m.Factor);
}

TEST_F(PortTables, HostDrivesTheModuleThroughItsPorts) {
    Doubler m;
    Ports& p = m.ports();
    std::vector<Value> received;
    p.eventOutput(0).connect([&](Value& v) { received.push_back(v); });
    int factorReads = 0;
    p.dataInput(0).connect([&] {
        ++factorReads;
        return Value::integer(1);
    });

    Value v = Value::integer(5);
    p.fireEventInput(0, v);
    EventLink hostLink(p.eventInput(0));
    hostLink.fire(Value::integer(-3));
    // 2 * 5 + 1 and 2 * -3 + 1. Factor is asked once per firing, not remembered, hence two reads.
    EXPECT_EQ(received, (std::vector<Value>{Value::integer(11), Value::integer(-5)}));
    EXPECT_EQ(factorReads, 2);

    EXPECT_EQ(p.readDataOutput(0), Value::integer(-5));
    DataLink hostData(p.dataOutput(0));
    EXPECT_EQ(hostData.read(), Value::integer(-5));
}

TEST_F(PortTables, DataOutputFollowsTheModule) {
    Doubler m;
    Ports& p = m.ports();
    Value v = Value::integer(4);
    p.fireEventInput(0, v);  // Factor unconnected: Break, 0 as integer
    EXPECT_EQ(p.readDataOutput(0), Value::integer(8));
    // Reset ignores the value it gets. The output is worked out when it is read, so it drops from
    // 8 to 0 without any event.
    p.fireEventInput(1, v);
    EXPECT_EQ(p.readDataOutput(0), Value::integer(0));
}

TEST_F(PortTables, MissingEntriesAreSilent) {
    Doubler m;
    const Ports& p = m.ports();
    Value v = Value::integer(4);
    p.fireEventInput(2, v);
    p.fireEventInput(99, v);
    EXPECT_EQ(v, Value::integer(4));
    EXPECT_FALSE(EventLink(p.eventInput(2)).connected());

    EXPECT_EQ(p.readDataOutput(1), Value::breakValue());  // entry without a source
    EXPECT_EQ(p.readDataOutput(2), Value::breakValue());  // no entry
    EXPECT_FALSE(DataLink(p.dataOutput(2)).connected());
    // An inner node reading an unwired data input gets Break too.
    EXPECT_EQ(p.dataInput(0).read(), Value::breakValue());
}

TEST_F(PortTables, DeliveryOffReachesNoModule) {
    Doubler m;
    Ports& p = m.ports();
    int received = 0;
    p.eventOutput(0).connect([&](Value&) { ++received; });
    DeliveryScope off(false);
    Value v = Value::integer(1);
    p.fireEventInput(0, v);
    EXPECT_EQ(received, 0);
    // With delivery off an existing entry reads as the empty value, neither last_ nor Break; a
    // missing one still gives Break.
    EXPECT_EQ(p.readDataOutput(0), Value());
    EXPECT_EQ(p.readDataOutput(2), Value::breakValue());
}

TEST_F(PortTables, PortMembersAreTheirTableEntries) {
    Doubler m;
    std::vector<Value> received;
    m.Doubled.connect([&](Value& v) { received.push_back(v); });
    EventLink host;
    host.connect(m.doubleIn);
    host.fire(Value::integer(3));
    m.doubleIn.fire(Value::integer(1));
    EXPECT_EQ(received, (std::vector<Value>{Value::integer(6), Value::integer(2)}));

    DataLink reader;
    reader.connect(m.lastOut);
    EXPECT_EQ(reader.read(), Value::integer(2));
    EXPECT_EQ(m.lastOut.read(), Value::integer(2));
    EXPECT_EQ(m.unusedOut.read(), Value::breakValue());

    DeliveryScope off(false);
    m.doubleIn.fire(Value::integer(7));
    // 7 would have added 14 as a third entry.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(m.lastOut.read(), Value());
}

// Two ways to get a number wrong: one skipped, one given twice.
struct SkipsANumber : Module {
    EventOutput first{this, 0, "First"};
    // The second event output is entry 1, so the declared 2 does not fit.
    EventOutput third{this, 2, "Third"};
};
struct NumbersTwice : Module {
    DataInput first{this, 0, "First"};
    DataInput again{this, 0, "Again"};
};

TEST(PortTablesDeathTest, AMisnumberedPortAbortsWithItsName) {
    // The construction runs in a child process, and the text is matched as a regular expression
    // against its stderr.
    EXPECT_DEATH(SkipsANumber(), "event output \"Third\" is declared as number 2 but is entry 1");
    EXPECT_DEATH(NumbersTwice(), "data input \"Again\" is declared as number 0 but is entry 1");
}

TEST(PortTablesDeathTest, OutOfRangeInnerLinksAbort) {
    Doubler m;
    const Ports& p = m.ports();
    EXPECT_DEATH(p.eventOutput(1), "event output 1 does not exist");
    EXPECT_DEATH(p.dataInput(5), "data input 5 does not exist");
    EXPECT_DEATH(p.eventInputName(2), "event input 2 does not exist");
    EXPECT_DEATH(p.dataOutputName(2), "data output 2 does not exist");
}

}  // namespace
}  // namespace core
