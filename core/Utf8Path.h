#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

// Every path the program passes around as std::string is UTF-8. A std::filesystem::path built
// from a plain std::string takes the system's narrow encoding, which on Windows is the ANSI code
// page and loses what it cannot show (a Cyrillic name among others); these two go through char8_t,
// which means UTF-8 everywhere.
inline std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8String(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace core
