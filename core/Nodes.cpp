/*
 * Passes an incoming event on through outgoing links, either as separate copies to numbered
 * outputs in turn or replaced by a value read at that moment.
 */
#include "core/Nodes.h"

#include <cstdio>
#include <cstdlib>

namespace core {

FanOut::FanOut(std::size_t outputs) : outputs_(outputs) {
    if (outputs == 0) {
        std::fprintf(stderr, "FanOut: built with no outputs\n");
        std::abort();
    }
}

EventLink& FanOut::output(std::size_t i) {
    if (i < 1 || i > outputs_.size()) {
        std::fprintf(stderr, "FanOut: output %zu does not exist (outputs 1..%zu)\n", i,
                     outputs_.size());
        std::abort();
    }
    return outputs_[i - 1];
}

void FanOut::fire(Value& incoming) {
    for (const EventLink& link : outputs_) {
        Value copy = incoming;
        link.fire(copy);
    }
}

void ValueSource::fire(Value& /*incoming*/) {
    Value result = data.read();
    // NULL is not Break, so a connected link that yields NULL fires NULL, not the stored value.
    if (result.isBreak())
        result = stored_;
    output.fire(result);
}

}  // namespace core
