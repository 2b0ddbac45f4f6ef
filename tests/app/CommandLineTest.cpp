#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/CommandLine.h"

namespace {

TEST(FirstArgument, OfAWindowsCommandLine) {
    struct Case {
        const char* line;
        const char* first;
    } cases[] = {
        {"vepron.exe", ""},
        {"vepron.exe /ih", "/ih"},
        {"\"C:\\Program Files\\vepron.exe\" /ih", "/ih"},
        {"vepron.exe \"/ih\"", "/ih"},
        {"vepron.exe /ih more args", "/ih"},
        {"vepron.exe  \t /IH", "/IH"},
        {"vepron.exe \"\" \"\" /ih", "/ih"},
        {"vepron.exe other /ih", "other"},
        {"vepron.exe \"a b\" c", "a b"},
        {"vepron.exe /i\"h x\"", "/i\"h x\""},
        {"vepron.exe \"", "\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::firstArgument(std::string(c.line)), c.first) << c.line;
}

TEST(FirstArgument, OfAnArgumentVector) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(app::firstArgument(Args{}), "");
    EXPECT_EQ(app::firstArgument(Args{"/ih"}), "/ih");
    EXPECT_EQ(app::firstArgument(Args{"\"/ih\""}), "/ih");
    EXPECT_EQ(app::firstArgument(Args{"", "/ih"}), "/ih");
    EXPECT_EQ(app::firstArgument(Args{"-ih", "/ih"}), "-ih");
    EXPECT_EQ(app::firstArgument(Args{"\""}), "\"");
}

TEST(FirstArgument, OnlyTheExactTextShowsTheInformationBox) {
    for (const char* arg : {"/IH", "/ih2", "-ih", "/i", " /ih"})
        EXPECT_NE(app::firstArgument(std::vector<std::string>{arg}), app::kInfoArgument) << arg;
    EXPECT_EQ(app::firstArgument(std::vector<std::string>{"/ih", "x"}), app::kInfoArgument);
}

// Any name that could be a file is one, so that a name of no file is told about; what looks
// like a switch and names no file is left alone, as "/ih" always is.
TEST(FileArgument, IsAnyNameButTheInfoArgumentAndSwitches) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vepron-arguments-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "picture.bmp") << "x";
    // Never a file argument, even where a file has that name (the one at the root, which goes
    // again at the end).
    std::ofstream(dir / "/ih") << "x";
    std::ofstream("-dashed.bmp") << "x";
    const struct Case {
        std::string argument;
        bool isFile;
    } cases[] = {
        {(dir / "picture.bmp").string(), true},
        {(dir / "missing.bmp").string(), true},
        {dir.string(), true},
        {"other", true},
        {"-dashed.bmp", true},
        {"", false},
        {"/ih", false},
#ifndef _WIN32  // on Windows, whose names ignore case, "/IH" names the "/ih" made above
        {"/IH", false},
#endif
        {"/ih2", false},
        {"-ih", false},
        {"-reverse", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::isFileToOpen(c.argument), c.isFile) << c.argument;
    std::filesystem::remove(dir / "/ih");
    std::filesystem::remove("-dashed.bmp");
    std::filesystem::remove_all(dir);
}

}  // namespace
