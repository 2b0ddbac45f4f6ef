#pragma once

#include <cstdint>
#include <string>

#include "core/Link.h"

namespace core {

// The reading-with-default rules. `incoming` is the value that arrived with the event being
// handled; taking it consumes it (it becomes NULL), so a second operand read from it gets NULL.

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

}  // namespace core
