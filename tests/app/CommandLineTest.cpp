#include <gtest/gtest.h>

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

}  // namespace
