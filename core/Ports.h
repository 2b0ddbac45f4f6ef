#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Link.h"

namespace core {

// The four numbered port tables through which a host wires a module. A module fills them in
// its constructor in table order, so the index of each entry is its port number.
class Ports {
public:
    void addEventInput(std::string_view name, Operation op);
    void addEventOutput(std::string_view name, EventLink& link);
    void addDataInput(std::string_view name, DataLink& link);
    void addDataOutput(std::string_view name, Source source);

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
    template <typename T>
    struct Entry {
        std::string name;
        T port;
    };
    std::vector<Entry<Operation>> eventInputs_;
    std::vector<Entry<EventLink*>> eventOutputs_;
    std::vector<Entry<DataLink*>> dataInputs_;
    std::vector<Entry<Source>> dataOutputs_;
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

protected:
    Ports ports_;
};

}  // namespace core
