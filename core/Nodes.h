#pragma once

#include <cstddef>
#include <vector>

#include "core/Link.h"

namespace core {

// Fires outputs 1..N in order, each with a fresh copy of the incoming value, so no target can
// see or change what the next one receives.
class FanOut {
public:
    explicit FanOut(std::size_t outputs);

    // Outputs are numbered from 1, as the steps of a sequence are counted, so output(2) is the
    // second step; any other index aborts.
    EventLink& output(std::size_t i);
    std::size_t outputCount() const { return outputs_.size(); }

    void fire(Value& incoming);
    Operation input() { return bind(*this, &FanOut::fire); }

private:
    std::vector<EventLink> outputs_;
};

// On its input, discards the incoming value and fires its data link's result, or a copy of its
// stored value when the link is unconnected (Break), or NULL.
class ValueSource {
public:
    ValueSource() = default;
    explicit ValueSource(Value stored) : stored_(std::move(stored)) {}

    DataLink data;
    EventLink output;

    void fire(Value& incoming);
    Operation input() { return bind(*this, &ValueSource::fire); }

private:
    Value stored_;
};

}  // namespace core
