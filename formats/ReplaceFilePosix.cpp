#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "formats/ReplaceFile.h"

namespace formats {

namespace {

WriteResult failure(const std::string& what, const std::filesystem::path& path, int error) {
    return {false, what + " " + path.string() + ": " + std::strerror(error), error};
}

// Closes a descriptor on every path.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A name for a file beside the target: short, so that it is legal wherever the target's is.
std::string shortName() {
    static std::atomic<unsigned> counter{0};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long v = (static_cast<unsigned long long>(::getpid()) << 20) ^
                           (counter++ * 0x9E3779B97F4A7C15ull) ^
                           static_cast<unsigned long long>(::time(nullptr));
    std::string name = ".~";
    for (int i = 0; i < 10; ++i, v /= 36)
        name += kDigits[v % 36];
    return name;
}

}  // namespace

WriteResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = path;
    // Saving through a link replaces the file it points to, not the link, also when that file
    // does not exist yet. Links to links are followed as far as the system follows them.
    for (int hop = 0; hop < 40 && fs::is_symlink(target, ec); ++hop) {
        const fs::path to = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return failure("Cannot replace", target, EISDIR);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    // An unnamed file in the target's folder gets a name only once it is complete, so a crash
    // or kill while writing leaves nothing behind. A new target is that name; an existing one
    // is replaced by a rename from a short name it holds for no longer than that call.
    // A folder we may not write to: a file we may write is saved over in place.
    auto saveInPlace = [&](int error) {
        if (!exists)
            return failure("Cannot create", target, error);
        Descriptor in;
        in.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (in.fd < 0)
            return failure("Cannot write", target, errno);
        if (!writeAll(in.fd, bytes) || ::ftruncate(in.fd, static_cast<off_t>(bytes.size())) != 0 ||
            ::fsync(in.fd) != 0)
            return failure("Cannot write", target, errno);
        return WriteResult{true, {}};
    };
    auto denied = [](int error) { return error == EACCES || error == EPERM; };

    Descriptor file;
    file.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = file.fd >= 0;
    fs::path temporary;
    if (!unnamed) {
        const int error = errno;
        if (denied(error))
            return saveInPlace(error);
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
            return failure("Cannot create a file beside", target, error);
        // No unnamed files on this file system: a short name beside the target instead.
        for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
            temporary = folder / shortName();
            file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file.fd < 0 && errno != EEXIST)
                break;
        }
        if (file.fd < 0) {
            const int error = errno;
            return denied(error) ? saveInPlace(error)
                                 : failure("Cannot create a file beside", target, error);
        }
    }
    auto fail = [&](const std::string& what, int error) {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return failure(what, target, error);
    };
    // A replaced file keeps its permissions; a new one has the usual ones.
    if (exists && ::fchmod(file.fd, existing.st_mode & 07777) != 0)
        return fail("Cannot write", errno);
    if (!writeAll(file.fd, bytes) || ::fsync(file.fd) != 0)
        return fail("Cannot write", errno);

    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        if (!exists &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return {true, {}};
        if (!exists && errno != EEXIST)
            return fail("Cannot create", errno);
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = folder / shortName();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                break;
            const int error = errno;
            temporary.clear();
            if (error != EEXIST)
                return fail("Cannot create a file beside", error);
        }
        if (temporary.empty())
            return fail("Cannot create a file beside", EEXIST);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail("Cannot replace", errno);
    return {true, {}};
}

}  // namespace formats
