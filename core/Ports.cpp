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

void Ports::addEventInput(std::string_view name, Operation op) {
    eventInputs_.push_back({std::string(name), std::move(op)});
}

void Ports::addEventOutput(std::string_view name, EventLink& link) {
    eventOutputs_.push_back({std::string(name), &link});
}

void Ports::addDataInput(std::string_view name, DataLink& link) {
    dataInputs_.push_back({std::string(name), &link});
}

void Ports::addDataOutput(std::string_view name, Source source) {
    dataOutputs_.push_back({std::string(name), std::move(source)});
}

void Ports::fireEventInput(std::size_t i, Value& v) const {
    EventLink(eventInput(i)).fire(v);
}

Operation Ports::eventInput(std::size_t i) const {
    if (i >= eventInputs_.size())
        return {};
    return eventInputs_[i].port;
}

EventLink& Ports::eventOutput(std::size_t i) const {
    return *entry(eventOutputs_, i, "event output").port;
}

DataLink& Ports::dataInput(std::size_t i) const {
    return *entry(dataInputs_, i, "data input").port;
}

Value Ports::readDataOutput(std::size_t i) const {
    return DataLink(dataOutput(i)).read();
}

Source Ports::dataOutput(std::size_t i) const {
    if (i >= dataOutputs_.size())
        return {};
    return dataOutputs_[i].port;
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
