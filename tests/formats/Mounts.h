#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace formats::test {

// A file system mounted for one test. The first mount gives the test's process a mount
// namespace of its own, so that no other process sees what it mounts and nothing outlives the
// process. Each call answers "" or why it could not mount (the test is then skipped with that).
class Mount {
public:
    Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() { unmount(); }

    // A tmpfs of `bytes` on the folder `at`.
    std::string tmpfs(const std::filesystem::path& at, std::size_t bytes);
    // A fresh FAT image of `bytes` in the file `image`, mounted on `at` through FUSE (fusefat).
    std::string fat(const std::filesystem::path& image, const std::filesystem::path& at,
                    std::size_t bytes);
    // A fresh ext2 image of `bytes` in the file `image`, mounted on `at` through a loop device.
    // Its files have no fallocate of their own, so the C library reserves space by writing.
    std::string ext2(const std::filesystem::path& image, const std::filesystem::path& at,
                     std::size_t bytes);
    // An empty tmpfs over `at`, hiding what is there (such as /proc).
    std::string hide(const std::filesystem::path& at) { return tmpfs(at, 1 << 16); }

    void unmount();

private:
    std::filesystem::path at_;
    pid_t daemon_ = -1;
};

}  // namespace formats::test
