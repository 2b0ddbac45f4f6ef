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
    // A file far longer than its bytes: zero bytes follow them up to `tail`, which ends the
    // file at `length`. The zeros are a hole in the file written, so a file of hundreds of
    // megabytes costs no memory and no disk.
    std::uint64_t length = 0;
    std::vector<std::uint8_t> tail = {};
};

// Every hostile file, the same on every call.
std::vector<File> files();

// Writes the file at `path` as it is meant to be read (with its hole); false on failure.
bool write(const File& file, const std::string& path);

const char* describe(Expect expect);

}  // namespace hostile
