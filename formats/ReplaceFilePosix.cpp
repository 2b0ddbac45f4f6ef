#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "formats/ReplaceFile.h"

namespace formats {

namespace {

namespace fs = std::filesystem;

WriteResult failure(const std::string& what, const fs::path& path, int error) {
    return {false, what + " " + path.string() + ": " + std::strerror(error), error};
}

WriteResult refused(Refusal why, const fs::path& path, int error, const char* what) {
    return {false, "Cannot replace " + path.string() + ": " + what, error, why};
}

// Closes a descriptor on every path.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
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

// Temporary names are ".~" and ten of these: short, so that they are legal wherever the
// target's name is, and recognisable, so that what a killed save left can be found again.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kNameDigits = 10;

std::string shortName() {
    static std::atomic<unsigned> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long v = (static_cast<unsigned long long>(::getpid()) << 20) ^
                           (counter++ * 0x9E3779B97F4A7C15ull) ^
                           static_cast<unsigned long long>(now.tv_sec) ^
                           (static_cast<unsigned long long>(now.tv_nsec) << 24);
    std::string name = ".~";
    for (std::size_t i = 0; i < kNameDigits; ++i, v /= 36)
        name += kDigits[v % 36];
    return name;
}

bool isShortName(std::string_view name) {
    return name.size() == 2 + kNameDigits && name.substr(0, 2) == ".~" &&
           name.find_first_not_of(kDigits, 2) == std::string_view::npos;
}

// Takes a lock that others hold only for moments, waiting a tenth of a second at most; a save
// goes on without it where the file system has no locks.
void lockSoon(int fd, int how) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (::flock(fd, how | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return;
        ::usleep(100);
    }
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes from `folder` what earlier saves of ours were killed before renaming: files under a
// temporary name of ours, owned by us, last written before this save began, no longer held by a
// running save (each holds a lock on its file) and beginning as the file now saved does.
// Saves take the folder's lock shared while they make and lock their files, this exclusively,
// so no file is ever looked at between its making and its lock; while another save is making
// its file, the looking waits for a later save. Anything else is left alone; a failure here
// only leaves a leftover for the next save.
void removeLeftovers(const fs::path& folder, const timespec& started,
                     std::span<const std::uint8_t> bytes) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int at = ::dirfd(dir);
    if (::flock(at, LOCK_EX | LOCK_NB) != 0) {
        ::closedir(dir);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isShortName(entry->d_name))
            continue;
        Descriptor file(
            ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || !before(info.st_mtim, started))
            continue;
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue;
        std::uint8_t head[4] = {};
        const ssize_t n = ::pread(file.fd, head, sizeof head, 0);
        if (n < 0 || !std::equal(head,
                                 head + std::min<std::size_t>(static_cast<std::size_t>(n),
                                                              std::min(bytes.size(), sizeof head)),
                                 bytes.begin()))
            continue;
        // Only the file just looked at, not one that took its name meanwhile.
        struct stat now {};
        if (::fstatat(at, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == info.st_dev && now.st_ino == info.st_ino)
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A file system without owners or permissions (FAT, many FUSE file systems) answers these.
bool unsupported(int error) {
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM;
}

// The replacement takes the old file's owner and permissions where it can: a user may not give
// a file away, and some file systems keep neither; the file is saved all the same.
int copyOwnerAndMode(int fd, const struct stat& old) {
    struct stat created {};
    if (::fstat(fd, &created) != 0)
        return errno;
    // The owner first: changing it clears set-user-ID bits that the mode then puts back.
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && !unsupported(errno) && errno != EINVAL)
        return errno;
    if ((created.st_mode & 07777) != (old.st_mode & 07777) &&
        ::fchmod(fd, old.st_mode & 07777) != 0 && !unsupported(errno))
        return errno;
    return 0;
}

// Makes the disk hold the new size of a file written in place before anything of the old
// content is overwritten, so a full disk fails while the old file is still whole. Where the
// system cannot reserve, the new tail is written beyond the old end first, which takes the
// same blocks. 0 or the error; on an error the file is cut back to its old size.
int reserve(int fd, off_t oldSize, std::span<const std::uint8_t> bytes) {
    const auto size = static_cast<off_t>(bytes.size());
    if (size <= oldSize)
        return 0;
    int error = ::posix_fallocate(fd, oldSize, size - oldSize);
    if (error != 0 && error != ENOSPC && error != EDQUOT && error != EFBIG && error != EIO) {
        error = 0;
        if (!writeAll(fd, bytes.subspan(static_cast<std::size_t>(oldSize)), oldSize) ||
            ::fdatasync(fd) != 0)
            error = errno;
    }
    if (error != 0)
        while (::ftruncate(fd, oldSize) != 0 && errno == EINTR) {
        }
    return error;
}

// A folder we may not write to: the file itself is written over, once the disk has room.
WriteResult saveInPlace(const fs::path& target, std::span<const std::uint8_t> bytes) {
    Descriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        return failure("Cannot write", target, errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return failure("Cannot write", target, errno);
    if (const int error = reserve(file.fd, info.st_size, bytes))
        return failure("Cannot write", target, error);
    if (!writeAll(file.fd, bytes, 0) ||
        ::ftruncate(file.fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(file.fd) != 0)
        return failure("Cannot write", target, errno);
    return {true, {}};
}

// How a save through a file beside the target ended.
struct Beside {
    WriteResult result;
    // We may not write the folder: the file itself is to be written over.
    bool inPlace = false;
};

// An unnamed file in the target's folder gets a name only once it is complete, so a crash or
// kill while writing leaves nothing behind. A new target is that name; an existing one is
// replaced by a rename from a short name it holds for no longer than that call. Naming an
// unnamed file goes through /proc; without it, or on a file system without unnamed files, a
// short name is written instead.
Beside saveBeside(const fs::path& target, const fs::path& folder, const struct stat* existing,
                  std::span<const std::uint8_t> bytes) {
    auto denied = [](int error) { return error == EACCES || error == EPERM; };
    Descriptor file;
    int unnamedError = EOPNOTSUPP;
    if (::access("/proc/self/fd", X_OK) == 0) {
        file.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        unnamedError = errno;
    }
    const bool unnamed = file.fd >= 0;
    if (!unnamed && unnamedError != EOPNOTSUPP && unnamedError != EISDIR &&
        unnamedError != EINVAL) {
        if (existing != nullptr && denied(unnamedError))
            return {{}, true};
        return {failure("Cannot create a file beside", target, unnamedError)};
    }
    // The file is locked until it has its real name, so that no other save takes it for a
    // leftover.
    fs::path temporary;
    if (!unnamed) {
        Descriptor making(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (making.fd >= 0)
            lockSoon(making.fd, LOCK_SH);
        for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
            temporary = folder / shortName();
            file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file.fd < 0 && errno != EEXIST)
                break;
        }
        if (file.fd < 0) {
            const int error = errno;
            if (existing != nullptr && denied(error))
                return {{}, true};
            return {failure("Cannot create a file beside", target, error)};
        }
        lockSoon(file.fd, LOCK_EX);  // while the folder is still locked, see removeLeftovers
    } else {
        lockSoon(file.fd, LOCK_EX);  // before it has a name nobody else can lock it
    }

    auto fail = [&](const std::string& what, int error) {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return Beside{failure(what, target, error)};
    };
    if (existing != nullptr)
        if (const int error = copyOwnerAndMode(file.fd, *existing))
            return fail("Cannot write", error);
    if (!writeAll(file.fd, bytes, 0) || ::fsync(file.fd) != 0)
        return fail("Cannot write", errno);

    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        if (existing == nullptr &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return {{true, {}}};
        if (existing == nullptr && errno != EEXIST)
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
    return {{true, {}}};
}

}  // namespace

WriteResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Files are stamped from this clock or a coarser copy of it that lags it, so whatever was
    // written before this moment is stamped earlier.
    timespec started{};
    ::clock_gettime(CLOCK_REALTIME, &started);
    std::error_code ec;
    fs::path target = path;
    // Saving through a link replaces the file it points to, not the link, also when that file
    // does not exist yet. Links to links are followed as far as the system follows them.
    int hops = 0;
    for (; hops < 40 && fs::is_symlink(target, ec); ++hops) {
        const fs::path to = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = to.is_absolute() ? to : target.parent_path() / to;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if ((!exists && errno == ELOOP) || (hops == 40 && fs::is_symlink(target, ec)))
        return failure("Cannot resolve", target, ELOOP);
    if (exists && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode))
            return refused(Refusal::Folder, target, EISDIR, "a folder has this name");
        if (S_ISFIFO(existing.st_mode))
            return refused(Refusal::Fifo, target, EEXIST, "a FIFO has this name");
        if (S_ISSOCK(existing.st_mode))
            return refused(Refusal::Socket, target, EEXIST, "a socket has this name");
        return refused(Refusal::Device, target, EEXIST, "a device has this name");
    }
    // A file marked read-only is not replaced: the mark means "keep as it is", also for root,
    // whom the system would let write it.
    if (exists &&
        ((existing.st_mode & 0222) == 0 ||
         (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)))
        return refused(Refusal::ReadOnly, target, EACCES, "the file is read-only");
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const Beside beside = saveBeside(target, folder, exists ? &existing : nullptr, bytes);
    if (beside.inPlace)
        return saveInPlace(target, bytes);
    // Done with our own short name, so whatever else holds one is another save's.
    removeLeftovers(folder, started, bytes);
    return beside.result;
}

}  // namespace formats
