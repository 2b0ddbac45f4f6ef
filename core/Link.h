#pragma once

#include <functional>
#include <utility>

#include "core/Delivery.h"
#include "core/Value.h"

namespace core {

// An operation of a node or module: runs with the sender's working copy, which it may change.
using Operation = std::function<void(Value&)>;
// Something a data link can pull a value from.
using Source = std::function<Value()>;

// Pushes a value into one operation. Unconnected or with delivery off, firing does nothing.
class EventLink {
public:
    EventLink() = default;
    explicit EventLink(Operation target) : target_(std::move(target)) {}

    void connect(Operation target) { target_ = std::move(target); }
    void disconnect() { target_ = nullptr; }
    bool connected() const { return static_cast<bool>(target_); }

    // The target runs to its end, with everything it fires, before this returns.
    void fire(Value& v) const {
        if (deliveryOn() && target_)
            target_(v);
    }
    void fire(Value&& v = Value()) const { fire(v); }

private:
    Operation target_;
};

// Pulls a value from one source: Break when unconnected, NULL while delivery is off.
class DataLink {
public:
    DataLink() = default;
    explicit DataLink(Source source) : source_(std::move(source)) {}

    void connect(Source source) { source_ = std::move(source); }
    void disconnect() { source_ = nullptr; }
    bool connected() const { return static_cast<bool>(source_); }

    Value read() const {
        if (!source_)
            return Value::breakValue();
        if (!deliveryOn())
            return Value();
        return source_();
    }

private:
    Source source_;
};

// An operation that calls a member function of a node or module: bind(obj, &T::paint).
// The method may belong to a base of the object's class.
template <typename T, typename Base>
Operation bind(T& object, void (Base::*method)(Value&)) {
    Base& target = object;
    return [&target, method](Value& v) { (target.*method)(v); };
}

// A source that answers a member function's value: source(obj, &T::currentColour).
template <typename T, typename Base>
Source source(const T& object, Value (Base::*method)() const) {
    const Base& target = object;
    return [&target, method]() { return (target.*method)(); };
}

}  // namespace core
