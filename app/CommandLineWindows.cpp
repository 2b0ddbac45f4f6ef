/*
 * Converts the process's wide command line to UTF-8 and parses that, ignoring argv.
 */
#include "app/CommandLine.h"

#include <windows.h>

namespace app {

std::string typedFirstArgument(int, char**) {
    const wchar_t* line = GetCommandLineW();
    // The size includes the terminating NUL, so 1 means an empty line and 0 a failure.
    const int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size) - 1);
    return firstArgument(utf8);
}

}  // namespace app
