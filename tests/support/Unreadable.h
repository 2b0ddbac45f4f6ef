#pragma once

// Files the running user may not read, for as long as the object lives. Root reads every file
// whatever its mode bits, so a test run as root (as CI runs) does its reads as the user "nobody"
// meanwhile; the effective user comes back when the object goes.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace testing_support {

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

}  // namespace testing_support
