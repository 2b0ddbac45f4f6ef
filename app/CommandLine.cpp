/*
 * Picks the argument that may name a file to open and decides whether it does. A raw command line
 * is walked by index: separators, program name, separators, then the wanted argument. An already
 * split vector only needs its first non-empty entry. Both paths end in the same quote removal.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/Utf8Path.h"

namespace app {

namespace {

// UTF-8 bytes above 127 fail this test whether char is signed or not; so does NUL.
bool isBlank(char c) {
    return c >= 1 && c <= 32;
}

std::string unquoted(std::string arg) {
    // The size test keeps a lone quote from counting as both ends.
    if (arg.size() > 1 && arg.front() == '"' && arg.back() == '"')
        return arg.substr(1, arg.size() - 2);
    return arg;
}

// Skips blanks and empty quote pairs from `i`.
std::size_t skipSeparators(const std::string& s, std::size_t i) {
    for (;;) {
        if (i < s.size() && isBlank(s[i]))
            ++i;
        else if (i + 1 < s.size() && s[i] == '"' && s[i + 1] == '"')
            i += 2;
        else
            return i;
    }
}

// The end of the argument starting at `i`.
std::size_t argumentEnd(const std::string& s, std::size_t i) {
    bool quoted = false;
    for (; i < s.size(); ++i) {
        // Where char is signed, a Cyrillic byte would be negative and end the argument without
        // this cast.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"')
            quoted = !quoted;
        else if (c < 33 && !quoted)
            break;
    }
    return i;
}

}  // namespace

std::string firstArgument(const std::string& commandLine) {
    std::size_t i = skipSeparators(commandLine, 0);
    i = argumentEnd(commandLine, i);  // the program name
    i = skipSeparators(commandLine, i);
    const std::size_t end = argumentEnd(commandLine, i);
    // The index never passes the size, so a missing argument yields an empty string.
    return unquoted(commandLine.substr(i, end - i));
}

std::string firstArgument(const std::vector<std::string>& arguments) {
    for (const std::string& arg : arguments)
        if (!arg.empty())
            return unquoted(arg);
    return {};
}

bool isFileToOpen(const std::string& argument) {
    if (argument.empty() || argument == kInfoArgument)
        return false;
    // With an error code, a failed lookup gives false instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(core::utf8Path(argument), error))
        return true;
    // Qt's options and the Windows form of switches.
    if (argument.front() == '-')
        return false;
    // "/IH" is a switch; "/tmp/a.bmp" is not, because of its second slash and dot.
    const bool switchLike = argument.front() == '/' && argument.size() > 1 &&
                            std::all_of(argument.begin() + 1, argument.end(),
                                        [](unsigned char c) { return std::isalnum(c) != 0; });
    return !switchLike;
}

}  // namespace app
