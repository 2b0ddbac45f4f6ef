#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Link.h"

namespace core {

class Module;
class EventInput;
class DataOutput;

// The four numbered port tables through which a host wires a module. The tables are filled by
// the module's port members (below) as they are built, so the index of each entry is its number.
class Ports {
public:
    // The host's side of the tables. fireEventInput and readDataOutput behave as a link joined
    // to entry i would, so they too do nothing, or give NULL, while delivery is off.
    // Firing an event input with no entry does nothing: eventInput gives an empty operation.
    void fireEventInput(std::size_t i, Value& v) const;
    Operation eventInput(std::size_t i) const;
    // The link an inner node fires for event output i; the host connects it. An index past the
    // table aborts with a message, as do the name getters.
    EventLink& eventOutput(std::size_t i) const;
    // The link an inner node reads for data input i; the host connects it.
    DataLink& dataInput(std::size_t i) const;
    // Reading a data output with no inner source gives Break: dataOutput gives an empty source.
    Value readDataOutput(std::size_t i) const;
    Source dataOutput(std::size_t i) const;

    std::size_t eventInputCount() const { return eventInputs_.size(); }
    std::size_t eventOutputCount() const { return eventOutputs_.size(); }
    std::size_t dataInputCount() const { return dataInputs_.size(); }
    std::size_t dataOutputCount() const { return dataOutputs_.size(); }
    const std::string& eventInputName(std::size_t i) const;
    const std::string& eventOutputName(std::size_t i) const;
    const std::string& dataInputName(std::size_t i) const;
    const std::string& dataOutputName(std::size_t i) const;

private:
    friend class EventInput;
    friend class EventOutput;
    friend class DataInput;
    friend class DataOutput;

    template <typename T>
    struct Entry {
        std::string name;
        T port;
    };
    template <typename T>
    static void add(std::vector<Entry<T>>& table, const char* kind, std::size_t number,
                    std::string_view name, T port);

    std::vector<Entry<const EventInput*>> eventInputs_;
    std::vector<Entry<EventLink*>> eventOutputs_;
    std::vector<Entry<DataLink*>> dataInputs_;
    std::vector<Entry<const DataOutput*>> dataOutputs_;
};

// Base of every module: owns its port tables. Modules are neither copied nor moved, because
// links hold references to them.
class Module {
public:
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    virtual ~Module() = default;

    Ports& ports() { return ports_; }
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
};

// A module declares each port once, as a member that names its table, its number and its name:
//
//     core::EventInput redrawIn{this, 0, "Redraw", &ImageRedraw::redraw};
//     core::EventOutput paintCell{this, 1, "PaintCell"};
//     core::DataInput picture{this, 2, "Picture"};
//     core::DataOutput toolOut{this, 0, "Tool", &DrawingTools::tool};
//
// A port enters its table when the member is built, so a table follows the order of its
// declarations; a number that is not the next free one of its table aborts at once with the
// port's name, so the written numbers are always the real ones. The module fires its event
// outputs and reads its data inputs as plain links; the host joins its links to the event
// inputs and data outputs (link.connect(module.redrawIn)) and connects the other two.

// Host to module: runs an operation of the module.
class EventInput {
public:
    EventInput(Module* module, std::size_t number, std::string_view name, Operation op);
    template <typename M, typename Base>
    EventInput(M* module, std::size_t number, std::string_view name, void (Base::*method)(Value&))
        : EventInput(module, number, name, bind(*module, method)) {}
    EventInput(const EventInput&) = delete;
    EventInput& operator=(const EventInput&) = delete;

    // What a host's link is joined to.
    operator const Operation&() const { return op_; }
    // As a link joined to the port would: nothing while delivery is off.
    void fire(Value& v) const;
    void fire(Value&& v = Value()) const { fire(v); }

private:
    Operation op_;
};

// Module to host: the module fires it, the host connects it.
class EventOutput : public EventLink {
public:
    EventOutput(Module* module, std::size_t number, std::string_view name);
    EventOutput(const EventOutput&) = delete;
    EventOutput& operator=(const EventOutput&) = delete;
};

// Module asks host: the module reads it, the host connects it; Break while unconnected.
class DataInput : public DataLink {
public:
    DataInput(Module* module, std::size_t number, std::string_view name);
    DataInput(const DataInput&) = delete;
    DataInput& operator=(const DataInput&) = delete;
};

// Host asks module: a value of the module, Break when the port has no source.
class DataOutput {
public:
    DataOutput(Module* module, std::size_t number, std::string_view name, Source source);
    template <typename M, typename Base>
    DataOutput(M* module, std::size_t number, std::string_view name, Value (Base::*method)() const)
        : DataOutput(module, number, name, core::source(*module, method)) {}
    DataOutput(const DataOutput&) = delete;
    DataOutput& operator=(const DataOutput&) = delete;

    // What a host's data link is connected to.
    operator const Source&() const { return source_; }
    // As a data link connected to the port would read it.
    Value read() const { return DataLink(source_).read(); }

private:
    Source source_;
};

}  // namespace core
