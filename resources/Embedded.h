#pragma once

// The table the build generates from the picture files; only Resources.cpp reads it.

#include <cstdint>
#include <span>
#include <string_view>

namespace resources::detail {

struct Entry {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

std::span<const Entry> entries();

}  // namespace resources::detail
