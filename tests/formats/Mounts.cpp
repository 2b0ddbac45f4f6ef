/*
 * Mounts small file systems for tests and takes them down again. Each mount call first moves the
 * process into its own mount namespace, then prepares an image where one is needed, mounts it and
 * records the place in at_. The FAT mount also leaves a child process running, kept in daemon_.
 * unmount() undoes whatever these two fields record, so they are set and cleared in step with what
 * is really mounted or running.
 */
#include "Mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace formats::test {

namespace {

namespace fs = std::filesystem;

std::string privateMounts() {
    // The static runs the lambda once per process and keeps its answer, so a failure is reported
    // again by later calls without another try. The second step is needed because a new namespace
    // copies shared mounts as shared: without MS_PRIVATE, mounts made here could still spread to
    // the namespace we left.
    static std::string why = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of our own (unshare: ") + std::strerror(errno) +
                   "); mounting needs root";
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts cannot be made private: ") + std::strerror(errno);
        return std::string();
    }();
    return why;
}

// Starts `argv` with its output discarded; the child ends with us.
pid_t start(const std::vector<std::string>& argv) {
    // The parent returns at once with the child's id, or -1 when the fork fails; what follows runs
    // in the child alone and ends in execvp or _exit.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// The exit code of `argv`, 127 when it cannot be started.
int run(const std::vector<std::string>& argv) {
    int status = 0;
    const pid_t child = start(argv);
    // -1 lies outside the exit codes 0 to 255, so a failed fork or a child ended by a signal is
    // not mistaken for an exit code.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// An empty file of `bytes` made into a file system by `make`; "" or why not.
std::string makeImage(const fs::path& image, std::size_t bytes,
                      const std::vector<std::string>& make) {
    const int file = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Setting the length makes the new file read as zeros without writing `bytes` bytes.
    const bool sized = file >= 0 && ::ftruncate(file, static_cast<off_t>(bytes)) == 0;
    if (file >= 0)
        ::close(file);
    if (!sized)
        return std::string("no room for an image: ") + std::strerror(errno);
    if (const int code = run(make); code != 0)
        return code == 127 ? make[0] + " is not installed"
                           : make[0] + " failed with " + std::to_string(code);
    return {};
}

}  // namespace

std::string Mount::tmpfs(const fs::path& at, std::size_t bytes) {
    if (std::string why = privateMounts(); !why.empty())
        return why;
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("vepron-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    // Set only once the mount stands, so that the destructor does not unmount a place that was
    // never mounted. One object remembers one place: call unmount() before mounting with it again.
    at_ = at;
    return {};
}

std::string Mount::fat(const fs::path& image, const fs::path& at, std::size_t bytes) {
    if (std::string why = privateMounts(); !why.empty())
        return why;
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse here";
    if (std::string why = makeImage(image, bytes, {"mkfs.vfat", image.string()}); !why.empty())
        return why;
    // -f keeps fusefat in the foreground, so the process started here stays our child and waitpid
    // can watch it.
    daemon_ = start({"fusefat", "-f", "-o", "rw+", image.string(), at.string()});
    if (daemon_ < 0)
        return "fusefat cannot be started";
    // Set before the mount is seen, so that unmount() after a timeout also covers a mount that
    // appears at the last moment.
    at_ = at;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        struct statfs info {};
        if (::statfs(at.c_str(), &info) == 0 && info.f_type == 0x65735546)  // FUSE_SUPER_MAGIC
            return {};
        int status = 0;
        if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
            // The child has been reaped and its id may be given to another process, so unmount()
            // must not wait for or kill it.
            daemon_ = -1;
            at_.clear();
            return WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "fusefat is not installed"
                       : "fusefat ended without mounting the image";
        }
        if (std::chrono::steady_clock::now() > until) {
            unmount();
            return "fusefat did not mount the image within 10 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string Mount::ext2(const fs::path& image, const fs::path& at, std::size_t bytes) {
    if (std::string why = privateMounts(); !why.empty())
        return why;
    // No blocks kept for root: full means full for everyone.
    if (std::string why = makeImage(
            image, bytes, {"mke2fs", "-q", "-F", "-t", "ext2", "-m", "0", image.string()});
        !why.empty())
        return why;
    // The loop device is let go when the file system is unmounted.
    if (const int code = run({"mount", "-o", "loop", image.string(), at.string()}); code != 0)
        return "no loop device to mount an image on (mount: " + std::to_string(code) + ")";
    at_ = at;
    return {};
}

void Mount::unmount() {
    // A plain unmount fails while a file on it is still open; detaching then takes it out of the
    // tree at once. Both fields are reset below, so a second call, such as the destructor's, does
    // nothing.
    if (!at_.empty() && ::umount2(at_.c_str(), 0) != 0)
        ::umount2(at_.c_str(), MNT_DETACH);
    at_.clear();
    if (daemon_ > 0) {
        // A FUSE daemon ends once its file system is unmounted.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        // waitpid answers 0 while the daemon still runs, its id once it has ended and -1 on an
        // error, so either of the last two ends the wait.
        while (::waitpid(daemon_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(daemon_, SIGKILL);
                ::waitpid(daemon_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        daemon_ = -1;
    }
}

}  // namespace formats::test
