#include "core/Rules.h"

#include <utility>

namespace core {

namespace {
Value take(Value& incoming) {
    return std::exchange(incoming, Value());
}
}  // namespace

std::int32_t readInteger(const DataLink& link, std::int32_t d, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toInteger();
    if (d != 0 || incoming.isNull())
        return d;
    return take(incoming).toInteger();
}

double readReal(const DataLink& link, double d, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toReal();
    if (d != 0.0 || incoming.isNull())
        return d;
    return take(incoming).toReal();
}

std::string readText(const DataLink& link, const std::string& t, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toText();
    if (!t.empty() || incoming.isNull())
        return t;
    return take(incoming).toText();
}

gfx::Bitmap* readPicture(const DataLink& link, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toPicture();
    if (incoming.kind() != Kind::Bitmap)
        return nullptr;
    return take(incoming).toPicture();
}

Value readValue(const DataLink& link, const Value& stored, Value& incoming) {
    Value r = link.read();
    if (!r.isBreak())
        return r;
    if (!stored.isNull())
        return stored;
    return take(incoming);
}

}  // namespace core
