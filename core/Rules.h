#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Link.h"

namespace core {

// The reading-with-default rules. `incoming` is the value that arrived with the event being
// handled; taking it consumes it (it becomes NULL), so a second operand read from it gets NULL.
// The number, picture and whole-value rules are inline: every operand of every node is read
// through them.

// 1. a connected link's non-Break result; 2. d if d != 0; 3. the incoming value if not NULL;
// 4. d.
std::int32_t readInteger(const DataLink& link, std::int32_t d, Value& incoming);
double readReal(const DataLink& link, double d, Value& incoming);
// 1. as above; 2. t if not empty, or if the incoming value is NULL; 3. the incoming value.
std::string readText(const DataLink& link, const std::string& t, Value& incoming);
// 1. a connected link: Bitmap -> its picture, Break -> step 2, other -> none; 2. an incoming
// Bitmap; 3. none.
gfx::Bitmap* readPicture(const DataLink& link, Value& incoming);
// 1. a connected link's non-Break result; 2. a copy of the stored value if not NULL; 3. the
// incoming value (possibly NULL).
Value readValue(const DataLink& link, const Value& stored, Value& incoming);

namespace detail {
// Takes the incoming value, leaving NULL in its place.
inline Value take(Value& incoming) {
    return std::exchange(incoming, Value());
}
}  // namespace detail

inline std::int32_t readInteger(const DataLink& link, std::int32_t d, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toInteger();
    if (d != 0 || incoming.isNull())
        return d;
    return detail::take(incoming).toInteger();
}

inline double readReal(const DataLink& link, double d, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toReal();
    if (d != 0.0 || incoming.isNull())
        return d;
    return detail::take(incoming).toReal();
}

inline gfx::Bitmap* readPicture(const DataLink& link, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toPicture();
    if (incoming.kind() != Kind::Bitmap)
        return nullptr;
    return detail::take(incoming).toPicture();
}

inline Value readValue(const DataLink& link, const Value& stored, Value& incoming) {
    Value r = link.read();
    if (!r.isBreak())
        return r;
    if (!stored.isNull())
        return stored;
    return detail::take(incoming);
}

}  // namespace core
