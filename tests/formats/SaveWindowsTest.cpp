// What saving guarantees on Windows, where it works its own way: a file beside the target that is
// marked to vanish when closed until it is complete.
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "core/Utf8Path.h"
#include "formats/Icon.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

Icon iconOf(int seed) {
    gfx::Bitmap b(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            b.setPixel(x, y, gfx::rgb((x + seed) & 0xFF, (y * 3 + seed) & 0xFF, seed & 0xFF));
    return IconFromPicture(b, gfx::kWhite);
}

gfx::Bitmap readBack(const fs::path& path) {
    return test::savedIcon(path);
}

std::set<std::string> names(const fs::path& folder) {
    return test::fileNames(folder);
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Started by the kill test as a child of its own: saves two icons by turns over the target
// until it is killed. The environment says so before any test runs.
const bool kSavingChild = [] {
    const wchar_t* name = _wgetenv(L"VEPRON_SAVE_UNTIL_KILLED");
    if (!name)
        return false;
    const std::string target = core::utf8String(fs::path(name));
    const Icon icons[2] = {iconOf(1), iconOf(2)};
    std::ofstream(fs::path(std::wstring(name) + L".started")) << "1";
    for (int i = 0;; ++i)
        WriteIconsToFile({&icons[i & 1], 1}, target);
}();

TEST(SaveOnWindows, AKilledSaveLeavesOnlyWholeFilesAndTheNextSaveOnlyTheTarget) {
    ASSERT_FALSE(kSavingChild);
    test::TempDir dir;
    const fs::path folder = dir.path() / core::utf8Path("икона");
    fs::create_directory(folder);
    const fs::path target = folder / core::utf8Path("цель.ico");
    const gfx::Bitmap pictures[2] = {IconToBitmap(iconOf(1), gfx::kWhite),
                                     IconToBitmap(iconOf(2), gfx::kWhite)};
    const Icon first = iconOf(1);
    ASSERT_TRUE(WriteIconsToFile({&first, 1}, core::utf8String(target)).ok);

    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // The child learns its target from the environment and tells it has begun with a file
    // beside it, removed before the folder is looked at.
    ASSERT_TRUE(SetEnvironmentVariableW(L"VEPRON_SAVE_UNTIL_KILLED", target.c_str()));
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        fs::remove(fs::path(target.wstring() + L".started"));
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION child{};
        ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &child));
        const auto start = std::chrono::steady_clock::now();
        while (!fs::exists(fs::path(target.wstring() + L".started")) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A different moment of the loop each round.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * round));
        EXPECT_TRUE(TerminateProcess(child.hProcess, 9));
        EXPECT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        fs::remove(fs::path(target.wstring() + L".started"));
        // The target is whole. A kill in the moment between creating the new file and marking
        // it leaves it empty, one between unmarking and renaming it leaves it whole; the next
        // save removes either.
        ASSERT_TRUE(names(folder).count("цель.ico"));
        for (const std::string& n : names(folder)) {
            SCOPED_TRACE(n);
            const fs::path file = folder / core::utf8Path(n);
            if (n != "цель.ico" && fs::file_size(file) == 0)
                continue;
            const gfx::Bitmap got = readBack(file);
            EXPECT_TRUE(got == pictures[0] || got == pictures[1]) << "not a whole icon";
        }
        ASSERT_TRUE(WriteIconsToFile({&first, 1}, core::utf8String(target)).ok);
        EXPECT_EQ(names(folder), std::set<std::string>{"цель.ico"});
    }
    SetEnvironmentVariableW(L"VEPRON_SAVE_UNTIL_KILLED", nullptr);
}

TEST(SaveOnWindows, AReadOnlyTargetIsRefusedAndKept) {
    test::TempDir dir;
    const fs::path target = dir.path() / core::utf8Path("только-чтение.ico");
    const Icon first = iconOf(3), second = iconOf(4);
    ASSERT_TRUE(WriteIconsToFile({&first, 1}, core::utf8String(target)).ok);
    const std::vector<std::uint8_t> before = bytesOf(target);
    fs::permissions(target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const WriteResult r = WriteIconsToFile({&second, 1}, core::utf8String(target));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, EACCES) << r.message;
    EXPECT_EQ(r.refusal, Refusal::ReadOnly);
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"только-чтение.ico"});
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

// Devices and folders are no files to replace, and writing to them leaves them alone.
TEST(SaveOnWindows, OnlyRegularFilesAreReplaced) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "folder.ico");
    const Icon icon = iconOf(5);
    const struct {
        std::string path;
        Refusal refusal;
    } cases[] = {{core::utf8String(dir.path() / "folder.ico"), Refusal::Folder},
                 {"NUL", Refusal::Device}};
    for (const auto& c : cases) {
        const WriteResult r = WriteIconsToFile({&icon, 1}, c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.refusal, c.refusal) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.ico"));
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"folder.ico"});
}

}  // namespace
}  // namespace formats
