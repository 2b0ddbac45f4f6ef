#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#ifndef _WIN32
#include "Mounts.h"
#endif
#include "TestSupport.h"
#include "core/Utf8Path.h"
#include "formats/Icon.h"

namespace formats {
namespace {

namespace fs = std::filesystem;
#ifndef _WIN32
using test::Mount;
#endif

gfx::Bitmap picture(int w, int h, int seed) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y,
                       gfx::rgb((x * 7 + seed) & 0xFF, (y * 11) & 0xFF, (x * y + seed) & 0xFF));
    return b;
}

// The icon read back from `path` drawn over white, or an empty picture.
gfx::Bitmap readBack(const fs::path& path) {
    return test::savedIcon(path);
}

std::set<std::string> names(const fs::path& folder) {
    // A file removed while a killed process's descriptor is still being released is renamed
    // to ".fuse_hidden…" by the kernel's FUSE client and goes once the release arrives, which
    // the kernel sends after the process is reaped: wait for those, a second at the most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        std::set<std::string> out;
        bool hidden = false;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = core::utf8String(entry.path().filename());
            hidden = hidden || name.starts_with(".fuse_hidden");
            out.insert(std::move(name));
        }
        if (!hidden || std::chrono::steady_clock::now() > until)
            return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(Save, NamesUpTo255BytesSaveWithNothingElseLeftInTheFolder) {
    test::TempDir dir;
    const Icon icon = IconFromPicture(picture(32, 32, 1), gfx::kWhite);
    std::string cyrillic;
    for (int i = 0; i < 125; ++i)
        cyrillic += "ж";  // two bytes each
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"255 bytes", std::string(251, 'a') + ".ico"},
        {"125 Cyrillic letters", cyrillic + ".ico"},
        {"one byte", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.name.size(), 255u);
        const fs::path path = dir.path() / core::utf8Path(c.name);
        // Once new, once over the file the first save made.
        for (int round = 0; round < 2; ++round) {
            const WriteResult r = WriteIconsToFile({&icon, 1}, core::utf8String(path));
            ASSERT_TRUE(r.ok) << r.message;
            EXPECT_EQ(readBack(path), picture(32, 32, 1));
            EXPECT_EQ(names(dir.path()), std::set<std::string>{c.name});
        }
        fs::remove(path);
    }
    // A name the system cannot hold is reported, and leaves nothing.
    const WriteResult tooLong =
        WriteIconsToFile({&icon, 1}, (dir.path() / (std::string(252, 'b') + ".ico")).string());
    EXPECT_FALSE(tooLong.ok);
    EXPECT_NE(tooLong.message.find("too long"), std::string::npos) << tooLong.message;
    EXPECT_TRUE(names(dir.path()).empty());
}

TEST(Save, ThroughASymbolicLinkWritesTheFileItPointsTo) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows, which the tests do not have";
#else
    test::TempDir dir;
    const Icon icon = IconFromPicture(picture(16, 16, 2), gfx::kWhite);
    fs::create_directory(dir.path() / "real");
    const fs::path file = dir.path() / "real" / "a.ico";
    const fs::path link = dir.path() / "link.ico";
    ASSERT_TRUE(WriteIconsToFile({&icon, 1}, file.string()).ok);
    fs::create_symlink("real/a.ico", link);
    const Icon other = IconFromPicture(picture(16, 16, 3), gfx::kWhite);
    ASSERT_TRUE(WriteIconsToFile({&other, 1}, link.string()).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBack(file), picture(16, 16, 3));
    EXPECT_EQ(names(dir.path() / "real"), std::set<std::string>{"a.ico"});

    // A link to a file that does not exist yet creates that file.
    const fs::path dangling = dir.path() / "dangling.ico";
    fs::create_symlink("real/b.ico", dangling);
    ASSERT_TRUE(WriteIconsToFile({&icon, 1}, dangling.string()).ok);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(readBack(dir.path() / "real" / "b.ico"), picture(16, 16, 2));
#endif
}

TEST(Save, AWritableFileInAFolderWeMayNotWriteToIsSavedOverInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "the child becomes another user with fork and setuid, which Windows lacks";
#else
    test::TempDir dir;
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "x.ico";
    const Icon first = IconFromPicture(picture(32, 32, 4), gfx::kWhite);
    const Icon second = IconFromPicture(picture(16, 16, 5), gfx::kWhite);
    ASSERT_TRUE(WriteIconsToFile({&first, 1}, file.string()).ok);
    // In a child that is not allowed to write the folder but may write the file: as root,
    // the child becomes another user (root may write any folder).
    uid_t user = ::geteuid();
    if (user == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        user = nobody->pw_uid;
        ASSERT_EQ(::chown(dir.path().c_str(), user, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(file.c_str(), user, static_cast<gid_t>(-1)), 0);
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (user != ::geteuid() && ::setuid(user) != 0)
            ::_exit(10);
        const WriteResult over = WriteIconsToFile({&second, 1}, file.string());
        const WriteResult fresh = WriteIconsToFile({&second, 1}, (folder / "new.ico").string());
        ::_exit(over.ok && !fresh.ok && fresh.message.find("Permission denied") != std::string::npos
                    ? 0
                    : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBack(file), picture(16, 16, 5));
    EXPECT_EQ(fs::file_size(file), 1150u);
    EXPECT_EQ(names(folder), std::set<std::string>{"x.ico"});
#endif
}

#ifndef _WIN32
// A child that saves by turns until it is killed, at a different moment each round; `meanwhile`
// runs until then and answers whether the child has got as far as a file (it is given up to
// ten seconds for that, for slow builds).
template <typename Saves>
void killDuringSaves(int rounds, Saves&& saves, const std::function<bool()>& meanwhile,
                     const std::function<void()>& afterwards) {
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                saves(i);
        }
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::microseconds(300 + 500 * round);
        bool started = false;
        while (!started || std::chrono::steady_clock::now() < until) {
            started = meanwhile() || started;
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        afterwards();
    }
}

#endif

TEST(Save, AKilledSaveLeavesOnlyWholeFiles) {
#ifdef _WIN32
    GTEST_SKIP()
        << "the child is made with fork; SaveWindowsTest.cpp kills a child process of its own";
#else
    // Saves over one file, killed at some moment: the file is one of the two icons, whole, and
    // so is anything else in the folder - a file gets a name only when it is complete.
    test::TempDir dir;
    const Icon icons[2] = {IconFromPicture(picture(220, 220, 6), gfx::kWhite),
                           IconFromPicture(picture(220, 220, 7), gfx::kWhite)};
    const gfx::Bitmap pictures[2] = {picture(220, 220, 6), picture(220, 220, 7)};
    const fs::path target = dir.path() / "x.ico";
    ASSERT_TRUE(WriteIconsToFile({&icons[0], 1}, target.string()).ok);
    killDuringSaves(
        20,
        [&](int i) {
            WriteIconsToFile({&icons[i & 1], 1}, target.string());
        },
        [] { return true; },
        [&] {
            ASSERT_TRUE(fs::exists(target));
            for (const std::string& n : names(dir.path())) {
                SCOPED_TRACE(n);
                const gfx::Bitmap got = readBack(dir.path() / n);
                EXPECT_TRUE(got == pictures[0] || got == pictures[1]) << "not a whole icon";
                fs::remove(dir.path() / n);
            }
            ASSERT_TRUE(WriteIconsToFile({&icons[0], 1}, target.string()).ok);
        });
#endif
}

TEST(Save, ANewFileHasNoOtherNameAtAnyMoment) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no unnamed files: a save holds a name beside the target, marked "
                    "to vanish, while it writes (SaveWindowsTest.cpp)";
#else
    // Saves to new names while the folder is watched: no name but a target's ever appears,
    // and a killed save leaves no file at all or a whole one.
    test::TempDir dir;
    const Icon icon = IconFromPicture(picture(220, 220, 8), gfx::kWhite);
    std::set<std::string> seen;
    killDuringSaves(
        10,
        [&](int i) {
            std::string name = std::to_string(i);
            name.insert(name.begin(), 'n');
            name += ".ico";
            WriteIconsToFile({&icon, 1}, (dir.path() / name).string());
        },
        [&] {
            const std::set<std::string> now = names(dir.path());
            seen.insert(now.begin(), now.end());
            return !now.empty();
        },
        [&] {
            for (const std::string& n : names(dir.path())) {
                EXPECT_EQ(readBack(dir.path() / n), picture(220, 220, 8)) << n;
                fs::remove(dir.path() / n);
            }
        });
    ASSERT_FALSE(seen.empty());
    for (const std::string& n : seen)
        EXPECT_TRUE(n.size() > 5 && n[0] == 'n' && n.substr(n.size() - 4) == ".ico") << n;
#endif
}

#ifndef _WIN32
// The owner and group a test hands a file or folder to, so that as root a save meets what a
// user meets; std::nullopt when there is no such user.
std::optional<std::pair<uid_t, gid_t>> nobody() {
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr)
        return std::nullopt;
    return std::pair{user->pw_uid, user->pw_gid};
}

bool save(const Icon& icon, const fs::path& path) {
    return WriteIconsToFile({&icon, 1}, path.string()).ok;
}

// The folders a save may land in: the test's own folder, a FAT image through FUSE (no owners,
// no permissions, no unnamed files), and the test's folder with /proc hidden (an unnamed file
// then has no name to be linked by).
enum class Disk { Folder, Fat, NoProc };

const char* nameOf(Disk disk) {
    switch (disk) {
        case Disk::Folder:
            return "Folder";
        case Disk::Fat:
            return "FatThroughFuse";
        case Disk::NoProc:
            return "NoProc";
    }
    return "?";
}

void PrintTo(Disk disk, std::ostream* out) {
    *out << nameOf(disk);
}

class SaveOn : public ::testing::TestWithParam<Disk> {
protected:
    void SetUp() override {
        std::string skip;
        switch (GetParam()) {
            case Disk::Folder:
                folder_ = dir_.path();
                break;
            case Disk::Fat:
                folder_ = dir_.path() / "fat";
                fs::create_directory(folder_);
                skip = disk_.fat(dir_.path() / "fat.img", folder_, 8 << 20);
                break;
            case Disk::NoProc:
                folder_ = dir_.path();
                skip = proc_.hide("/proc");
                break;
        }
        if (!skip.empty())
            GTEST_SKIP() << skip;
        // Each disk is what its rows stand for.
        if (GetParam() == Disk::Fat) {
            const int unnamed = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY, 0600);
            if (unnamed >= 0)
                ::close(unnamed);
            ASSERT_LT(unnamed, 0) << "FAT through FUSE now has unnamed files";
        }
        if (GetParam() == Disk::NoProc) {
            ASSERT_NE(::access("/proc/self/fd", F_OK), 0);
        }
    }

    test::TempDir dir_;
    Mount disk_;
    Mount proc_;
    fs::path folder_;
};

INSTANTIATE_TEST_SUITE_P(Disks, SaveOn, ::testing::Values(Disk::Folder, Disk::Fat, Disk::NoProc),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_P(SaveOn, NewAndReplacedIconsLeaveNothingBeside) {
    const fs::path target = folder_ / "x.ico";
    const int sizes[] = {32, 220, 16};  // new, then larger and smaller over it
    for (int seed = 0; seed < 3; ++seed) {
        SCOPED_TRACE(sizes[seed]);
        const Icon icon = IconFromPicture(picture(sizes[seed], sizes[seed], seed), gfx::kWhite);
        const WriteResult r = WriteIconsToFile({&icon, 1}, target.string());
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(readBack(target), picture(sizes[seed], sizes[seed], seed));
        EXPECT_EQ(names(folder_), std::set<std::string>{"x.ico"});
    }
}

TEST_P(SaveOn, KilledSavesLeaveNothingOnceTheNextSaveIsDone) {
    // A process saving over one icon in a loop is killed 200 times, at moments spread over a
    // save. The icon is always one of the two whole; what a kill leaves beside it is gone once
    // the next save into the folder is done.
    const Icon icons[2] = {IconFromPicture(picture(220, 220, 6), gfx::kWhite),
                           IconFromPicture(picture(220, 220, 7), gfx::kWhite)};
    const gfx::Bitmap pictures[2] = {picture(220, 220, 6), picture(220, 220, 7)};
    const fs::path target = folder_ / "x.ico";
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(save(icons[i & 1], target));
    const auto oneSave = (std::chrono::steady_clock::now() - t0) / 4;

    constexpr int kKills = 200;
    int leftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            for (int i = 0;; ++i)
                WriteIconsToFile({&icons[i & 1], 1}, target.string());
        std::this_thread::sleep_for(std::chrono::microseconds(50) + oneSave * (kill % 25) / 10);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const gfx::Bitmap got = readBack(target);
        ASSERT_TRUE(got == pictures[0] || got == pictures[1]) << "kill " << kill;
        leftovers += static_cast<int>(names(folder_).size()) - 1;
        ASSERT_TRUE(save(icons[kill & 1], target)) << "kill " << kill;
        ASSERT_EQ(names(folder_), std::set<std::string>{"x.ico"}) << "kill " << kill;
    }
    std::cout << kKills << " kills left " << leftovers
              << " files beside the icon, each gone after the next save\n";
}

TEST_P(SaveOn, SavesAtTheSameTimeIntoOneFolderAllSucceed) {
    // Four processes save over their own icons at once: none takes another's file in the
    // making for a leftover of a killed save.
    constexpr int kSavers = 4;
    std::vector<pid_t> children;
    for (int k = 0; k < kSavers; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Icon icon = IconFromPicture(picture(32, 32, k), gfx::kWhite);
            const fs::path target = folder_ / ("s" + std::to_string(k) + ".ico");
            for (int i = 0; i < 300; ++i)
                if (const WriteResult r = WriteIconsToFile({&icon, 1}, target.string()); !r.ok) {
                    std::cerr << "save " << i << ": " << r.message << "\n";
                    ::_exit(1);
                }
            ::_exit(0);
        }
        children.push_back(child);
    }
    int failed = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    EXPECT_EQ(failed, 0) << "savers that met a failure";
    EXPECT_EQ(names(folder_), (std::set<std::string>{"s0.ico", "s1.ico", "s2.ico", "s3.ico"}));
}

TEST(Save, AFullDiskFailsAndLeavesTheOldIconWhole) {
    // Replaced through a file beside it, and written over in place (a folder the user may not
    // write, a file they may): either way the old icon stays as it was. On ext2 the C library
    // reserves room by writing, so a failed reservation has made the file longer.
    const auto user = nobody();
    const struct {
        const char* disk;
        bool inPlace;
    } cases[] = {{"tmpfs", false}, {"tmpfs", true}, {"ext2", false}, {"ext2", true}};
    std::string skipped;
    int ran = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.disk) + (c.inPlace ? ", in place" : ", beside"));
        test::TempDir dir;
        const fs::path folder = dir.path() / "disk";
        fs::create_directory(folder);
        Mount disk;
        const std::string skip = std::string(c.disk) == "tmpfs"
                                     ? disk.tmpfs(folder, 256 << 10)
                                     : disk.ext2(dir.path() / "ext2.img", folder, 1 << 20);
        if (!skip.empty()) {
            skipped += std::string(c.disk) + ": " + skip + "; ";
            continue;
        }
        const fs::path target = folder / "x.ico";
        ASSERT_TRUE(save(IconFromPicture(picture(16, 16, 1), gfx::kWhite), target));
        const std::vector<std::uint8_t> before = test::readBytes(target);
        {
            std::ofstream filler(folder / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        const std::set<std::string> there = names(folder);
        const Icon big = IconFromPicture(picture(220, 220, 2), gfx::kWhite);
        if (!c.inPlace) {
            const WriteResult r = WriteIconsToFile({&big, 1}, target.string());
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, ENOSPC) << r.message;
        } else {
            if (::geteuid() != 0 || !user) {
                skipped += "in place: shown as another user, which needs root; ";
                continue;
            }
            ASSERT_EQ(::chown(target.c_str(), user->first, user->second), 0);
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (::setgid(user->second) != 0 || ::setuid(user->first) != 0)
                    ::_exit(10);
                const WriteResult r = WriteIconsToFile({&big, 1}, target.string());
                ::_exit(r.ok ? 11 : r.error == ENOSPC ? 0 : 12);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "11: saved, 12: another error";
        }
        EXPECT_EQ(test::readBytes(target), before);
        EXPECT_EQ(names(folder), there);
        EXPECT_TRUE(there.count("x.ico") && there.count("filler"));
        ++ran;
    }
    if (!skipped.empty())
        std::cout << "skipped " << skipped << "\n";
    if (ran == 0)
        GTEST_SKIP() << skipped;
}

TEST(Save, WhatIsNoFileToReplaceIsRefusedAndLeftAsItWas) {
    test::TempDir dir;
    const fs::path d = dir.path();
    fs::create_directory(d / "folder.ico");
    ASSERT_EQ(::mkfifo((d / "fifo.ico").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (d / "socket.ico").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A device node of /dev/full's kind, made here so that nothing of the machine's is at risk.
    const bool device = ::mknod((d / "full.ico").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    fs::create_symlink("loop2.ico", d / "loop1.ico");
    fs::create_symlink("loop1.ico", d / "loop2.ico");
    fs::create_symlink("self.ico", d / "self.ico");
    fs::create_symlink("in", d / "in");
    fs::create_symlink("fifo.ico", d / "to-fifo.ico");
    ASSERT_TRUE(save(IconFromPicture(picture(16, 16, 1), gfx::kWhite), d / "read-only.ico"));
    fs::permissions(d / "read-only.ico",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::uint8_t> readOnly = test::readBytes(d / "read-only.ico");
    const std::set<std::string> before = names(d);

    const struct {
        const char* name;
        Refusal refusal;
        int error;
    } cases[] = {
        {"folder.ico", Refusal::Folder, EISDIR},      {"fifo.ico", Refusal::Fifo, EEXIST},
        {"to-fifo.ico", Refusal::Fifo, EEXIST},       {"socket.ico", Refusal::Socket, EEXIST},
        {"full.ico", Refusal::Device, EEXIST},        {"loop1.ico", Refusal::None, ELOOP},
        {"self.ico", Refusal::None, ELOOP},           {"in/x.ico", Refusal::None, ELOOP},
        {"read-only.ico", Refusal::ReadOnly, EACCES},
    };
    const Icon icon = IconFromPicture(picture(32, 32, 2), gfx::kWhite);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "full.ico" && !device) {
            std::cout << "no device node: mknod needs root\n";
            continue;
        }
        // What the name leads through first is what must stay (for "in/x.ico", the link "in").
        const fs::path watched = d / *fs::path(c.name).begin();
        struct stat was {};
        ASSERT_EQ(::lstat(watched.c_str(), &was), 0);
        const WriteResult r = WriteIconsToFile({&icon, 1}, (d / c.name).string());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.refusal, c.refusal) << r.message;
        EXPECT_EQ(r.error, c.error) << r.message;
        struct stat now {};
        ASSERT_EQ(::lstat(watched.c_str(), &now), 0);
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_ino, was.st_ino);
    }
    ::close(sock);
    EXPECT_EQ(names(d), before);
    EXPECT_EQ(test::readBytes(d / "read-only.ico"), readOnly);
}

TEST(Save, AReplacedFileKeepsItsOwnerAndPermissions) {
    test::TempDir dir;
    const fs::path target = dir.path() / "x.ico";
    ASSERT_TRUE(save(IconFromPicture(picture(16, 16, 1), gfx::kWhite), target));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const auto user = nobody();
    // Root saving over a user's file leaves it theirs.
    if (::geteuid() == 0 && user) {
        ASSERT_EQ(::chown(target.c_str(), user->first, user->second), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    ASSERT_TRUE(save(IconFromPicture(picture(32, 32, 2), gfx::kWhite), target));
    EXPECT_EQ(readBack(target), picture(32, 32, 2));
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written over";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

#else
// Windows: these need FUSE mounts, /proc, fork, setuid, chown, FIFOs, sockets or device nodes.
// SaveWindowsTest.cpp has Windows's own kill, read-only and regular-file tests.
constexpr const char* kPosixOnly =
    "needs FUSE mounts, /proc, fork, setuid, chown, FIFOs, sockets or device nodes";
TEST(SaveOn, NewAndReplacedIconsLeaveNothingBeside) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(SaveOn, KilledSavesLeaveNothingOnceTheNextSaveIsDone) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(SaveOn, SavesAtTheSameTimeIntoOneFolderAllSucceed) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(Save, AFullDiskFailsAndLeavesTheOldIconWhole) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(Save, WhatIsNoFileToReplaceIsRefusedAndLeftAsItWas) {
    GTEST_SKIP() << kPosixOnly;
}
TEST(Save, AReplacedFileKeepsItsOwnerAndPermissions) {
    GTEST_SKIP() << kPosixOnly;
}
#endif

}  // namespace
}  // namespace formats
