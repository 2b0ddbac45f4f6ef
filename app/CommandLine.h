#pragma once

#include <string>
#include <vector>

namespace app {

// The first command-line argument of a Windows-style command line: the program name is
// skipped; characters 1..32 and empty quote pairs between arguments are skipped; an argument
// runs to the next character below 33 outside double quotes; a quoted argument (longer than one
// character, starting and ending with a quote) loses the two quotes.
std::string firstArgument(const std::string& commandLine);

// The same rule for an argument vector already split by the shell: empty entries stand for
// skipped empty quote pairs.
std::string firstArgument(const std::vector<std::string>& arguments);

// The first argument of this program's own command line as the user typed it, before Qt takes
// its options out of argv. On Windows argv is in the ANSI code page, which loses a Cyrillic file
// name, so there it comes from the wide command line (CommandLineWindows.cpp).
std::string typedFirstArgument(int argc, char** argv);

// The argument that shows the information box instead of starting the editor.
inline constexpr const char* kInfoArgument = "/ih";

// Whether the first argument names a file to open in the editor ("vepron FILE", as a file
// manager's "Open with" runs it): an existing regular file, or any other name that does not
// look like a switch ("-reverse", "/IH"), so that a name of no file, a folder or a FIFO is
// told about. "/ih" never is one.
bool isFileToOpen(const std::string& argument);

}  // namespace app
