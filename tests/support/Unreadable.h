#pragma once

// Files the running user may not read, for as long as the object lives. Root reads every file
// whatever its mode bits, so a test run as root (as CI runs) does its reads as the user "nobody"
// meanwhile; the effective user comes back when the object goes.

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace testing_support {

#ifdef _WIN32
// Windows keeps no mode bits; a file is kept from every reader by opening it without sharing.
class Unreadable {
public:
    explicit Unreadable(std::initializer_list<std::filesystem::path> files) {
        for (const auto& file : files)
            handles_.push_back(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    ~Unreadable() {
        for (HANDLE h : handles_)
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
    }
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

private:
    std::vector<HANDLE> handles_;
};
#else
class Unreadable {
public:
    explicit Unreadable(std::initializer_list<std::filesystem::path> files) {
        for (const auto& file : files)
            ::chmod(file.c_str(), 0);
        if (::geteuid() == 0)
            wasRoot_ = ::seteuid(kNobody) == 0;
    }
    ~Unreadable() {
        // The rest of the run needs root back; go no further without it.
        if (wasRoot_ && ::seteuid(0) != 0)
            std::abort();
    }
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool wasRoot_ = false;
};

#endif

}  // namespace testing_support
