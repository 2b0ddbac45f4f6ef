#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace formats {

// Why a file was left alone although the system would have let us write there: what stands at
// the name is not a file to replace, or the file is marked read-only.
enum class Refusal { None, Folder, Fifo, Socket, Device, ReadOnly };

// The outcome of writing a file, with a text for the user naming the cause.
struct WriteResult {
    bool ok = false;
    std::string message;
    // The system's error number behind a failure, 0 when there is none (nothing to write).
    int error = 0;
    Refusal refusal = Refusal::None;
};

// Makes `bytes` the whole content of the file `path`, or leaves the old file as it was. The
// bytes go to an unnamed file in the same folder that gets its name only when complete (a new
// file is linked in as `path`, an old one replaced by a rename), so a failed, killed or crashed
// save never leaves a half-written file in place of the old one; where the system has no
// unnamed files, a short temporary name beside `path` takes its place. What a killed save may
// leave under such a name is removed by the next save into that folder. A replaced file keeps
// its owner and permissions where the file system has them. Through a symbolic link the file it
// points to is written; links that lead round in a circle fail with ELOOP. A folder, FIFO,
// socket or device at `path`, or a file without write permission, is refused and untouched. A
// file in a folder we may not write to is written over in place, if we may write the file, and
// only once the disk has taken its new size.
//
// Each system has its own half of this, chosen by the build.
WriteResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace formats
