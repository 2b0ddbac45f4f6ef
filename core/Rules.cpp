/*
 * Reads a text operand, consuming the incoming value only after a Break link and an empty default.
 */
#include "core/Rules.h"

namespace core {

std::string readText(const DataLink& link, const std::string& t, Value& incoming) {
    const Value r = link.read();
    if (!r.isBreak())
        return r.toText();
    if (!t.empty() || incoming.isNull())
        return t;
    return detail::take(incoming).toText();
}

}  // namespace core
