#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace formats {

// The outcome of writing a file, with a text for the user naming the cause.
struct WriteResult {
    bool ok = false;
    std::string message;
    // The system's error number behind a failure, 0 when there is none (nothing to write).
    int error = 0;
};

// Makes `bytes` the whole content of the file `path`, or leaves the old file as it was. The
// bytes go to an unnamed file in the same folder that gets its name only when complete (a new
// file is linked in as `path`, an old one replaced by a rename), so a failed, killed or crashed
// save never leaves a half-written file in place of the old one nor a temporary file beside it;
// where the file system has no unnamed files, a short temporary name beside `path` takes its
// place. Through a symbolic link the file it points to is written. A file in a folder we may not
// write to is written over in place, if we may write the file.
//
// Each system has its own half of this, chosen by the build.
WriteResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace formats
