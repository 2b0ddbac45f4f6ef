#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "TestSupport.h"
#include "core/Utf8Path.h"
#include "formats/Icon.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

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
    return test::fileNames(folder);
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

}  // namespace
}  // namespace formats
