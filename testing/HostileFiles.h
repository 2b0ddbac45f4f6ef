#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

// What loading a file into a 256 x 220 picture must come to.
enum class Expect {
    Loaded,
    Refused,
    // A file cut inside its first rows: either is right, as long as it ends quickly.
    LoadedOrRefused,
};

// A file crafted to cost time or memory: huge frames from tiny files, scan bombs, run-length
// bombs, truncations, icons of many entries.
struct File {
    std::string name;  // with the extension that picks the reader
    std::vector<std::uint8_t> bytes;
    Expect expect;
};

// Every hostile file, the same on every call.
std::vector<File> files();

const char* describe(Expect expect);

}  // namespace hostile
