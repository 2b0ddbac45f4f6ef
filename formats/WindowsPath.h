#pragma once

// For the Windows halves of the file layer only.

#include <windows.h>

#include <string>

namespace formats {

// The UTF-16 name Windows's system calls take for one of our UTF-8 paths. A long absolute path
// gets the "\\?\" form, which lifts the plain form's limit of 260 characters (a name of 255 in a
// folder of its own is more).
inline std::wstring windowsPath(const std::string& utf8) {
    std::wstring wide;
    if (!utf8.empty()) {
        const int n =
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        wide.resize(static_cast<std::size_t>(n));
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    }
    if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\"))
        return wide;
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(n);
    return L"\\\\?\\" + full;
}

}  // namespace formats
