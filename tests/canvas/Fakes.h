#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/Delivery.h"
#include "core/Link.h"
#include "core/Value.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace core {
// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << "kind " << static_cast<int>(v.kind()) << " \"" << v.toText() << "\"";
}
}  // namespace core

namespace canvas::fakes {

// Module tests run with event delivery on, as after the program's start step, and with the
// classic system colours.
class CanvasTest : public testing::Test {
protected:
    CanvasTest() { gfx::resetSysColors(); }
    ~CanvasTest() override { gfx::resetSysColors(); }

    core::DeliveryScope delivery_{true};
};

// A source answering whatever `v` holds at the time of reading.
inline core::Source valueOf(const core::Value& v) {
    return [&v] { return v; };
}

inline core::Source pictureOf(gfx::Bitmap& b) {
    return [&b] { return core::Value::bitmap(&b); };
}

// Every event that reached any of its inputs, in order, with the port that received it.
class EventLog {
public:
    struct Entry {
        std::string port;
        core::Value value;
    };

    core::Operation input(std::string port) {
        return [this, port = std::move(port)](core::Value& v) { entries.push_back({port, v}); };
    }
    std::vector<std::string> ports() const {
        std::vector<std::string> names;
        for (const Entry& e : entries)
            names.push_back(e.port);
        return names;
    }
    std::size_t count(const std::string& port) const {
        std::size_t n = 0;
        for (const Entry& e : entries)
            n += e.port == port;
        return n;
    }

    std::vector<Entry> entries;
};

// Stands in for the colour picker: SetColour stores the value, CurrentColour answers it
// (NULL while unset).
struct ColourStore {
    core::Value current;

    core::Operation setColour() {
        return [this](core::Value& v) { current = v; };
    }
    core::Source currentColour() { return valueOf(current); }
};

// The pixels of `b` that differ from `background`.
inline int countNot(const gfx::Bitmap& b, gfx::Color background) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += b.pixel(x, y) != background;
    return n;
}

}  // namespace canvas::fakes
