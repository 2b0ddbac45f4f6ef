/*
 * Searches the embedded table from the front for an exact name; the first match wins.
 */
#include "resources/Resources.h"

#include "resources/Embedded.h"

namespace resources {

std::span<const std::uint8_t> find(std::string_view name) {
    for (const detail::Entry& entry : detail::entries()) {
        if (entry.name == name) {
            return entry.bytes;
        }
    }
    return {};
}

}  // namespace resources
