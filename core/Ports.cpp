/*
 * Fills a module's four port tables and looks entries up for the host. Each port's constructor
 * appends the port's own address to a table in its module, so the Module base must be built before
 * the ports. Event inputs and data outputs answer a missing index with an empty function, while
 * links and names abort. Firing and reading go through a temporary link, which applies the
 * delivery switch.
 */
#include "core/Ports.h"

#include <cstdio>
#include <cstdlib>

namespace core {

namespace {
// Asking for a port that was never added is a wiring mistake in the program itself.
[[noreturn]] void missingPort(const char* table, std::size_t i, std::size_t count) {
    std::fprintf(stderr, "Ports: %s %zu does not exist (the table has %zu entries)\n", table, i,
                 count);
    std::abort();
}

template <typename Table>
const auto& entry(const Table& table, std::size_t i, const char* name) {
    if (i >= table.size())
        missingPort(name, i, table.size());
    return table[i];
}
}  // namespace

template <typename T>
void Ports::add(std::vector<Entry<T>>& table, const char* kind, std::size_t number,
                std::string_view name, T port) {
    // A port declared out of order, or numbered twice, would silently shift every later one.
    if (number != table.size()) {
        std::fprintf(stderr, "Ports: %s \"%.*s\" is declared as number %zu but is entry %zu\n",
                     kind, static_cast<int>(name.size()), name.data(), number, table.size());
        std::abort();
    }
    // The entry keeps a bare pointer and nothing removes it, so the port must outlive every use of
    // its table.
    table.push_back({std::string(name), port});
}

EventInput::EventInput(Module* module, std::size_t number, std::string_view name, Operation op)
    : op_(std::move(op)) {
    Ports& p = module->ports();
    Ports::add<const EventInput*>(p.eventInputs_, "event input", number, name, this);
}

void EventInput::fire(Value& v) const {
    EventLink(op_).fire(v);
}

EventOutput::EventOutput(Module* module, std::size_t number, std::string_view name) {
    Ports& p = module->ports();
    // Here `this` converts to its EventLink base, so the host connects the very link that the
    // module fires.
    Ports::add<EventLink*>(p.eventOutputs_, "event output", number, name, this);
}

DataInput::DataInput(Module* module, std::size_t number, std::string_view name) {
    Ports& p = module->ports();
    Ports::add<DataLink*>(p.dataInputs_, "data input", number, name, this);
}

DataOutput::DataOutput(Module* module, std::size_t number, std::string_view name, Source source)
    : source_(std::move(source)) {
    Ports& p = module->ports();
    Ports::add<const DataOutput*>(p.dataOutputs_, "data output", number, name, this);
}

void Ports::fireEventInput(std::size_t i, Value& v) const {
    EventLink(eventInput(i)).fire(v);
}

Operation Ports::eventInput(std::size_t i) const {
    if (i >= eventInputs_.size())
        return {};
    // The port converts to its operation and a copy is returned, so the caller's link holds no
    // pointer to the port itself.
    return *eventInputs_[i].port;
}

EventLink& Ports::eventOutput(std::size_t i) const {
    return *entry(eventOutputs_, i, "event output").port;
}

DataLink& Ports::dataInput(std::size_t i) const {
    return *entry(dataInputs_, i, "data input").port;
}

Value Ports::readDataOutput(std::size_t i) const {
    // For a missing entry this gives Break even while delivery is off, because read() tests for an
    // empty source before it tests the switch.
    return DataLink(dataOutput(i)).read();
}

Source Ports::dataOutput(std::size_t i) const {
    if (i >= dataOutputs_.size())
        return {};
    return *dataOutputs_[i].port;
}

const std::string& Ports::eventInputName(std::size_t i) const {
    return entry(eventInputs_, i, "event input").name;
}

const std::string& Ports::eventOutputName(std::size_t i) const {
    return entry(eventOutputs_, i, "event output").name;
}

const std::string& Ports::dataInputName(std::size_t i) const {
    return entry(dataInputs_, i, "data input").name;
}

const std::string& Ports::dataOutputName(std::size_t i) const {
    return entry(dataOutputs_, i, "data output").name;
}

}  // namespace core
